/*
 * Text, number, path, file and date helpers working on std::string, with case handled for ASCII
 * letters only. Numbers and dates follow the user's locale where the system is asked (decimal
 * separator, short date, time). Path helpers split at the last "\" or ":", and the file helpers
 * read or write whole files in one call, throwing EInOutError or answering false with the Windows
 * error kept.
 */
#include "SysUtils.h"
#include "Exception.h"
#include "Win32Handles.h"
#include <climits>
#include <cmath>
#include <cstdio>

// ---- Texts

std::string Trim(const std::string& s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return s.substr(first, last - first);
}

std::string TrimRight(const std::string& s) {
    size_t last = s.size();
    while (last > 0 && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return s.substr(0, last);
}

// Only ASCII letters change, so other bytes, accented letters included, must match exactly in
// SameText.
static char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
static char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperCase(const std::string& s) {
    std::string result = s;
    for (char& c : result) c = UpperChar(c);
    return result;
}

std::string LowerCase(const std::string& s) {
    std::string result = s;
    for (char& c : result) c = LowerChar(c);
    return result;
}

bool SameText(const std::string& a, const std::string& b) {
    // Texts of different lengths never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

std::string ReplaceAllIgnoreCase(const std::string& s, const std::string& from, const std::string& to) {
    // An empty from would be found at every position and the loop would never advance.
    if (from.empty()) return s;
    // Only ASCII letters change case, one byte for one, so a position found in the upper-case
    // copies is the same in s. The text between matches is copied from s and keeps its case:
    // ("aXa", "x", "-") gives "a-a".
    std::string upper = UpperCase(s);
    std::string upperFrom = UpperCase(from);
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t found = upper.find(upperFrom, pos);
        if (found == std::string::npos) break;
        result += s.substr(pos, found - pos) + to;
        // The search resumes after the match, so replaced text is never searched again: "aaa" with
        // "aa" becomes the replacement followed by "a".
        pos = found + from.size();
    }
    return result + s.substr(pos);
}

std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t found = s.find(from, pos);
        if (found == std::string::npos) break;
        result += s.substr(pos, found - pos) + to;
        pos = found + from.size();
    }
    return result + s.substr(pos);
}

// ---- Numbers

std::string IntToStr(long long value) { return std::to_string(value); }

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = UpperChar(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal numbers may use all 32 bits ("$FFFFFFFF" is -1); decimal ones must fit an int.
int StrToIntDef(const std::string& s, int defaultValue) {
    size_t pos = 0;
    bool negative = false;
    // The sign, if any, comes before the "$" or "0x" prefix.
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    bool hex = false;
    if (pos < s.size() && s[pos] == '$') {
        hex = true;
        ++pos;
    } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    // Nothing after the sign or prefix, as in "", "-" or "$", gives the default.
    if (pos >= s.size()) return defaultValue;
    unsigned long long value = 0;
    for (; pos < s.size(); ++pos) {
        int digit = hex ? HexDigit(s[pos]) : (s[pos] >= '0' && s[pos] <= '9' ? s[pos] - '0' : -1);
        if (digit < 0) return defaultValue;
        value = value * (hex ? 16 : 10) + digit;
        // Checked after every digit, so the value never exceeds 0xFFFFFFFF * 16 + 15 and cannot
        // wrap in 64 bits.
        if (value > 0xFFFFFFFFull) return defaultValue;
    }
    if (hex) {
        unsigned int bits = static_cast<unsigned int>(value);
        // The negation wraps in 32 bits: "-$1" gives 0xFFFFFFFF, which is -1.
        if (negative) bits = 0u - bits;
        return static_cast<int>(bits);
    }
    if (negative) {
        // One more than INT_MAX is allowed, so "-2147483648" parses; the negation is done in long
        // long.
        if (value > static_cast<unsigned long long>(INT_MAX) + 1) return defaultValue;
        return static_cast<int>(-static_cast<long long>(value));
    }
    if (value > static_cast<unsigned long long>(INT_MAX)) return defaultValue;
    return static_cast<int>(value);
}

char DecimalSeparator() {
    char buffer[8] = {};
    // The count returned includes the closing NUL, so more than 1 means at least one character
    // came back; otherwise '.' is used.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof(buffer)) > 1) return buffer[0];
    return '.';
}

// "1e+20" becomes "1E20", "1e-07" becomes "1E-7".
static std::string TidyExponent(const std::string& text) {
    size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        if (exponent[0] == '-') sign = "-";
        exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    return mantissa + "E" + sign + exponent;
}

std::string FloatToStr(double value) {
    char buffer[64];
    // At most 15 significant digits, with trailing zeros dropped: 2.0 gives "2", 0.1 gives "0.1"
    // and 1e20 gives "1e+20" before tidying.
    snprintf(buffer, sizeof(buffer), "%.15g", value);
    std::string text = TidyExponent(buffer);
    char separator = DecimalSeparator();
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

// ---- Paths

static size_t LastDelimiter(const std::string& path, const char* delimiters) {
    return path.find_last_of(delimiters);
}

std::string ExtractFilePath(const std::string& path) {
    // The folder part keeps its delimiter: "C:\\a\\b.txt" gives "C:\\a\\" and "C:b" gives "C:".
    size_t pos = LastDelimiter(path, "\\:");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t pos = LastDelimiter(path, "\\:");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExtractFileExt(const std::string& path) {
    size_t pos = LastDelimiter(path, ".\\:");
    // A dot counts only after the last "\" or ":": "C:\\a.b\\c" has no extension, and "b.tar.gz"
    // gives ".gz".
    if (pos == std::string::npos || path[pos] != '.') return std::string();
    return path.substr(pos);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t pos = LastDelimiter(path, ".\\:");
    // Without an extension, the new one is appended.
    if (pos == std::string::npos || path[pos] != '.') return path + ext;
    return path.substr(0, pos) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + "\\";
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

// ---- Files and folders

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path or a failed query gives false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }

// A drive (C:), the current drive's root (\) or a UNC share (\\server\share): found,
// never made.
static bool IsRootFolder(const std::string& dir) {
    if (dir.size() == 2 && dir[1] == ':') return true;
    if (dir == "\\") return true;
    if (dir.compare(0, 2, "\\\\") != 0) return false;
    size_t serverEnd = dir.find('\\', 2);
    // "\\\\server" and "\\\\server\\share" are roots; "\\\\server\\share\\x" is not.
    return serverEnd == std::string::npos || dir.find('\\', serverEnd + 1) == std::string::npos;
}

// A relative name is made below the current folder; its parent part is then relative too,
// and empty for a single name.
bool ForceDirectories(const std::string& path) {
    if (path.empty()) throw EInOutError("Unable to create directory");
    // "C:\\" becomes "C:", a root; "\\" alone would become empty, so it is kept.
    std::string dir = ExcludeTrailingPathDelimiter(path);
    if (dir.empty()) dir = path;
    // A root or an existing folder is answered at once; a root is never created.
    if (DirectoryExists(dir) || IsRootFolder(dir)) return DirectoryExists(dir);
    std::string parent = ExtractFilePath(dir);
    // The parent of "a\\b" is "a\\", which the recursive call strips again. Results of the
    // recursion and of CreateDir are not used; only the final DirectoryExists decides.
    if (!parent.empty() && parent != dir) ForceDirectories(parent);
    CreateDir(dir);
    return DirectoryExists(dir);
}

std::string GetCurrentDir() {
    char buffer[MAX_PATH + 1] = {};
    DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
    if (length == 0) return std::string();
    // A length below the buffer size is the text's length; otherwise it is the size needed
    // including the NUL.
    if (length < sizeof(buffer)) return std::string(buffer, length);
    std::string big(length, '\0');
    length = GetCurrentDirectoryA(length, &big[0]);
    // The second call returns the length without the NUL, which the resize trims off.
    big.resize(length);
    return big;
}

// ---- Date and time

// Days from 30 December 1899 to the given day of the proleptic Gregorian calendar.
static long long DaysSinceEpoch(int year, int month, int day) {
    // Days from civil (Howard Hinnant's algorithm), relative to 1970-01-01.
    year -= month <= 2 ? 1 : 0;
    // January and February count as the end of the previous year, so a leap day falls last in its
    // year. Traced for 1970-01-01: era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, fromUnix
    // 0, result 25569.
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    long long fromUnix = era * 146097 + dayOfEra - 719468;
    return fromUnix + 25569;  // 1970-01-01 is day 25569
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    double days = static_cast<double>(DaysSinceEpoch(st.wYear, st.wMonth, st.wDay));
    // The time of day as a fraction: 12:00 gives 0.5.
    double time = (st.wHour * 3600000.0 + st.wMinute * 60000.0 + st.wSecond * 1000.0 + st.wMilliseconds) /
                  86400000.0;
    return days + time;
}

long long DateTimeToMs(TDateTime value) {
    return std::llround(value * 86400000.0);
}

TDateTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

std::string DateTimeToStr(const SYSTEMTIME& st) {
    char date[128] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof(date));
    std::string text = date;
    // Milliseconds are not shown, so they do not keep the time in either.
    if (st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0) return text;
    char time[128] = {};
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, sizeof(time));
    return text + " " + time;
}

std::string NowToStr() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return DateTimeToStr(st);
}

std::string LoadFileBytes(const std::string& path) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Each error is taken before the message is built: the caller may log it.
    if (!file.IsValid()) {
        DWORD error = GetLastError();
        throw EInOutError("Cannot open file \"" + path + "\"", error);
    }
    std::string bytes;
    // Room for the whole file at once: growing by doubling would hold up to twice its size.
    LARGE_INTEGER size = {};
    // Reserved only when the size is known and below 0x7FFFFFFF bytes.
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart < 0x7FFFFFFF)
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    DWORD read = 0;
    for (;;) {
        // Reads in 64 KB pieces until a read returns no bytes, so a file that grows during the
        // read is taken whole.
        if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr)) {
            DWORD error = GetLastError();
            throw EInOutError("Read error in \"" + path + "\"", error);
        }
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

void SaveFileBytes(const std::string& path, const std::string& bytes) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        DWORD error = GetLastError();
        throw EInOutError("Cannot create file \"" + path + "\"", error);
    }
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        DWORD error = GetLastError();
        throw EInOutError("Write error in \"" + path + "\"", error);
    }
    // A short write is reported as a full disk.
    if (written != bytes.size()) throw EInOutError("Write error in \"" + path + "\"", ERROR_DISK_FULL);
}

bool AppendFileBytes(const std::string& path, const std::string& bytes) {
    // FILE_APPEND_DATA puts every write at the end, and OPEN_ALWAYS creates a missing file.
    return WriteFileShared(path, FILE_APPEND_DATA, OPEN_ALWAYS, bytes);
}

bool WriteFileShared(const std::string& path, DWORD access, DWORD disposition, const std::string& bytes) {
    ScopedHandle file(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    DWORD written = 0;
    // The error WriteFile left as the thread's last error is kept for the caller.
    if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
    if (written == bytes.size()) return true;
    SetLastError(ERROR_DISK_FULL);
    return false;
}

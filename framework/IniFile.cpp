#include "IniFile.h"
#include "Exception.h"
#include "SysUtils.h"
#include <windows.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <unordered_set>
#include <vector>

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() { Close(); }

// All three names null is the profile functions' own request to flush their cache of the file.
void IniFile::Close() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, fileName_.c_str()); }

// A missing key gives the default; a key that is present with no text gives the empty text.
std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    std::vector<char> buffer(2048);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()), fileName_.c_str());
        if (length + 1 < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Digits with an optional sign, the user's decimal separator and an optional exponent;
// the whole text must be the number.
static bool ParseFloat(const std::string& text, char separator, double& value) {
    std::string plain;
    size_t pos = 0;
    auto digits = [&]() {
        size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') plain += text[pos++];
        return pos - start;
    };
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
    size_t count = digits();
    if (pos < text.size() && text[pos] == separator) {
        plain += '.';
        ++pos;
        count += digits();
    }
    if (count == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        plain += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
        if (digits() == 0) return false;
    }
    if (pos != text.size()) return false;
    // The programs never change the C runtime's locale, so strtod reads the full stop that
    // the text now holds; a number out of the double's range does not convert.
    errno = 0;
    value = std::strtod(plain.c_str(), nullptr);
    return errno != ERANGE;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    double value = 0;
    if (ParseFloat(Trim(ReadString(section, key, "")), DecimalSeparator(), value)) return value;
    return def;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The profile functions trim white space only, where Trim drops every control character.
std::string TrimBlanks(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// GetPrivateProfileString drops one pair of enclosing quotes when both ends hold the same one.
std::string WithoutEnclosingQuotes(const std::string& value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// The raw lines of a section in one call, the buffer doubled until the section fits.
std::vector<char> RawSection(const std::string& section, const std::string& fileName) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD length = GetPrivateProfileSectionA(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 fileName.c_str());
        if (length + 2 < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

using KeyedLineVisitor = std::function<void(const std::string& key, const std::string& value)>;

// Hands each line of the section that has a key to the visitor, in file order, with the
// profile API's value rules applied: blanks around key and value dropped, one pair of
// enclosing quotes dropped. Comment lines, lines without "=" and key-less lines are no
// entries; the list of names that the profile API gives would end at a key-less line.
void VisitKeyedLines(const std::string& section, const std::string& fileName, const KeyedLineVisitor& visit) {
    const std::vector<char> raw = RawSection(section, fileName);
    const char* end = raw.data() + raw.size();
    for (const char* p = raw.data(); p < end;) {
        const char* lineEnd = std::find(p, end, '\0');
        std::string line(p, lineEnd);
        p = lineEnd + 1;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = TrimBlanks(line.substr(0, equals));
        if (key.empty() || key[0] == ';') continue;
        visit(key, WithoutEnclosingQuotes(TrimBlanks(line.substr(equals + 1))));
    }
}

}  // namespace

bool IniFile::SectionExists(const std::string& section) const {
    bool found = false;
    VisitKeyedLines(section, fileName_, [&found](const std::string&, const std::string&) { found = true; });
    return found;
}

void IniFile::ReadSection(const std::string& section, StringList& keys) const {
    keys.Clear();
    VisitKeyedLines(section, fileName_, [&keys](const std::string& key, const std::string&) { keys.Add(key); });
}

// Keys compare without regard to ASCII case, as the profile API compares them here.
void IniFile::ReadSectionValues(const std::string& section, StringList& values) const {
    std::unordered_set<std::string> seen;
    VisitKeyedLines(section, fileName_, [&](const std::string& key, const std::string& value) {
        if (!seen.insert(LowerCase(key)).second) return;
        if (!value.empty()) values.Add(key + "=" + value);
    });
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()))
        throw EInOutError("Unable to write to " + fileName_);
}

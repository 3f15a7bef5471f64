#include "OtherDriveLetter.h"
#include <windows.h>
#include <cctype>
#include <sstream>

namespace {

std::string EnvironmentVariable(const char* name) {
    char value[4096] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

std::string LongFullPath(const std::string& path) {
    char full[MAX_PATH * 4] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return path;
    char longPath[MAX_PATH * 4] = {};
    DWORD longLength = GetLongPathNameA(full, longPath, sizeof(longPath));
    if (longLength == 0 || longLength >= sizeof(longPath)) return std::string(full, length);
    return std::string(longPath, longLength);
}

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), static_cast<int>(start.size()),
                          start.c_str(), static_cast<int>(start.size())) == CSTR_EQUAL;
}

}  // namespace

// KIT_TEST_DRIVES holds one line a letter: "letter|Unix folder|Windows path of that folder".
// Wine names a file by the letter that leads deepest to it, so a folder below a letter's
// folder may come as a path through that letter already: its other way is then the folder's
// own path.
OtherDriveLetter::OtherDriveLetter(const std::string& folder) {
    const std::string drives = EnvironmentVariable("KIT_TEST_DRIVES");
    if (drives.empty()) {
        failure_ = "KIT_TEST_DRIVES names no drive letter of the tests (scripts/test.sh makes them)";
        return;
    }
    const std::string wanted = WithBackslash(LongFullPath(folder));
    std::istringstream lines(drives);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find('|');
        const size_t second = line.find('|', first + 1);
        if (first != 1 || second == std::string::npos) continue;
        const std::string letterRoot = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])))) + ":\\";
        const std::string target = WithBackslash(line.substr(second + 1));
        if (StartsWithIgnoringCase(wanted, target)) {
            folder_ = letterRoot + wanted.substr(target.size());
            return;
        }
        if (StartsWithIgnoringCase(wanted, letterRoot)) {
            folder_ = target + wanted.substr(letterRoot.size());
            return;
        }
    }
    failure_ = "no drive letter of the tests leads to " + wanted + " (KIT_TEST_DRIVES: " + drives + ")";
}

std::string OtherDriveLetter::Path(const std::string& relative) const { return folder_ + relative; }

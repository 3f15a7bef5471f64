// Whether two paths name the same file or folder.
#include "MyLib.h"

namespace {

std::string WithoutQuotes(const std::string& path) { return Trim(ReplaceAll(path, "\"", "")); }

// The path as it can be compared with another: made full, with long names where the file
// exists, without a trailing backslash.
std::string ComparablePath(const std::string& path) {
    char full[MAX_PATH * 4] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return ExcludeTrailingPathDelimiter(path);
    char longPath[MAX_PATH * 4] = {};
    DWORD longLength = GetLongPathNameA(full, longPath, sizeof(longPath));
    if (longLength == 0 || longLength >= sizeof(longPath))
        return ExcludeTrailingPathDelimiter(std::string(full, length));
    return ExcludeTrailingPathDelimiter(std::string(longPath, longLength));
}

}  // namespace

bool SameFileOrFolder(const std::string& a, const std::string& b) {
    const std::string pathA = WithoutQuotes(a);
    const std::string pathB = WithoutQuotes(b);
    if (pathA.empty() || pathB.empty()) return false;
    return SameText(ComparablePath(pathA), ComparablePath(pathB));
}

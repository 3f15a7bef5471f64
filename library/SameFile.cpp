// Whether two paths name the same file or folder.
#include "MyLib.h"
#include "Win32Handles.h"

namespace {

std::string WithoutQuotes(const std::string& path) { return Trim(ReplaceAll(path, "\"", "")); }

// The path as it can be compared with another: made full, with long names where the file
// exists, without a trailing backslash.
std::string ComparablePath(const std::string& path) { return ExcludeTrailingPathDelimiter(LongFullPath(path)); }

// What the path opens, told by its volume and its index there; false when it cannot be
// opened or asked. Only its attributes are asked for, and every sharing allowed, so that a
// file that another program holds open is opened all the same.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    ScopedHandle opened(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return opened.IsValid() && GetFileInformationByHandle(opened.Get(), &info);
}

}  // namespace

bool SameFileOrFolder(const std::string& a, const std::string& b) {
    const std::string pathA = WithoutQuotes(a);
    const std::string pathB = WithoutQuotes(b);
    if (pathA.empty() || pathB.empty()) return false;
    BY_HANDLE_FILE_INFORMATION infoA = {};
    BY_HANDLE_FILE_INFORMATION infoB = {};
    if (IdentityOf(pathA, infoA) && IdentityOf(pathB, infoB))
        return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
               infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
    return SameText(ComparablePath(pathA), ComparablePath(pathB));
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

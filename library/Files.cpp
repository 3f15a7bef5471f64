// Files and folders: the path beside the program, searches and counts by mask, deletion by
// mask.
#include "MyLib.h"
#include "Application.h"
#include <shellapi.h>

namespace {

// One wildcard search, closed when it goes out of scope.
class FileSearch {
public:
    explicit FileSearch(const std::string& pattern)
        : handle_(FindFirstFileA(pattern.c_str(), &entry_)) {}
    ~FileSearch() {
        if (Found()) FindClose(handle_);
    }
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next() { return FindNextFileA(handle_, &entry_) != FALSE; }
    const WIN32_FIND_DATAA& Entry() const { return entry_; }

private:
    WIN32_FIND_DATAA entry_{};
    HANDLE handle_;
};

bool IsDotEntry(const WIN32_FIND_DATAA& entry) {
    std::string name = entry.cFileName;
    return name == "." || name == "..";
}

bool IsFolder(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFileEntry(const WIN32_FIND_DATAA& entry) { return !IsDotEntry(entry) && !IsFolder(entry); }

// What a search for "*." restricted to plain folders finds on Windows: a folder whose name
// has no extension and that is neither hidden nor system. Tested here by hand because
// Wine's "*." also returns names with an extension.
bool IsCountedSubFolder(const WIN32_FIND_DATAA& entry) {
    const DWORD volumeLabel = 0x8;
    const DWORD excluded = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | volumeLabel;
    if (!IsFolder(entry) || IsDotEntry(entry)) return false;
    if (entry.dwFileAttributes & excluded) return false;
    return std::string(entry.cFileName).find('.') == std::string::npos;
}

}  // namespace

std::string ExeFolderFile(const std::string& fileName) {
    std::string exeFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(App().ExeName()));
    return exeFolder + "\\" + ExtractFileName(fileName);
}

std::string FindFirstMatchingFile(const std::string& mask) {
    FileSearch search(mask);
    for (bool more = search.Found(); more; more = search.Next())
        if (IsFileEntry(search.Entry())) return ExtractFilePath(mask) + search.Entry().cFileName;
    return std::string();
}

int CountFiles(const std::string& mask) {
    int count = 0;
    FileSearch search(mask);
    for (bool more = search.Found(); more; more = search.Next())
        if (IsFileEntry(search.Entry())) ++count;
    return count;
}

int CountSubFolders(const std::string& folder) {
    int count = 0;
    FileSearch search(ExcludeTrailingPathDelimiter(folder) + "\\*.");
    for (bool more = search.Found(); more; more = search.Next())
        if (IsCountedSubFolder(search.Entry())) ++count;
    return count;
}

bool IsFolderEmpty(const std::string& folder) {
    if (CountSubFolders(folder) != 0) return false;
    return CountFiles(folder + "\\*.*") == 0;
}

bool IsSafeDeleteMask(const std::string& mask) {
    std::string name = ExtractFileName(mask);
    if (name == "." || name == "..") return false;
    return !(mask.empty() || mask == "*" || mask == "*." || mask == ".*");
}

void DeleteFilesByMask(const std::string& mask, bool toRecycleBin, bool includeFolders,
                       std::string& errorText) {
    std::string folder = ExtractFilePath(mask);
    if (!DirectoryExists(folder)) {
        errorText = "Folder not found: " + folder;
        return;
    }
    if (IsFolderEmpty(folder)) {
        errorText = "Folder is empty: " + folder;
        return;
    }
    if (!IsSafeDeleteMask(mask)) {
        errorText = "Bad Mask for Deleting Files: " + mask;
        return;
    }
    errorText = "Internal Error";
    // A list of one source, ended by a double NUL (c_str() adds the second).
    std::string source = mask + '\0';
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = App().Handle();
    operation.wFunc = FO_DELETE;
    operation.pFrom = source.c_str();
    operation.pTo = "";
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    if (!includeFolders) operation.fFlags |= FOF_FILESONLY;
    if (toRecycleBin) operation.fFlags |= FOF_ALLOWUNDO;
    operation.hNameMappings = nullptr;
    operation.lpszProgressTitle = "";
    SHFileOperationA(&operation);
    errorText.clear();
}

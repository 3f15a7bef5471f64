// The floor of the installation benchmark: what copying (or deleting) the payload costs with
// nothing but CopyFileA (or DeleteFileA) in a loop, on the same Wine prefix as the kit. The
// files matching the mask are taken from the folder and from each of its subfolders (one
// level), and copied into a subfolder of the same name in the target folder.
//
//   copyfloor copy   <source folder> <target folder> <mask>
//   copyfloor delete <folder> <mask>
//
// Exit code 0 when every file was handled, 1 otherwise. Every file (or folder) that could not
// be handled gets a line on stderr with the system's error; a last line gives their count.
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "MyLib.h"

namespace {

// One line on stderr for a failed call, with the error that GetLastError gives for it.
void ReportFailure(const std::string& what) {
    const DWORD code = GetLastError();
    std::fprintf(stderr, "copyfloor: %s: %s (error %lu)\n", what.c_str(), SystemErrorText(code).c_str(),
                 static_cast<unsigned long>(code));
}

// Names of the entries in the folder that match the mask: files, or else subfolders. A folder
// without a match is no failure; a folder that cannot be read counts as one.
std::vector<std::string> ListEntries(const std::string& folder, const std::string& mask, bool folders,
                                     int& failed) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const std::string pattern = folder + "\\" + mask;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            ReportFailure("cannot list " + pattern);
            ++failed;
        }
        return names;
    }
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string name = found.cFileName;
        if (isFolder == folders && name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        ReportFailure("cannot list " + pattern + " to its end");
        ++failed;
    }
    FindClose(find);
    return names;
}

// The folder itself (an empty name) and its subfolders.
std::vector<std::string> FoldersOf(const std::string& folder, int& failed) {
    std::vector<std::string> subs = ListEntries(folder, "*", true, failed);
    subs.insert(subs.begin(), std::string());
    return subs;
}

std::string Join(const std::string& folder, const std::string& name) {
    return name.empty() ? folder : folder + "\\" + name;
}

void MakeFolder(const std::string& folder, int& failed) {
    if (CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return;
    ReportFailure("cannot create the folder " + folder);
    ++failed;
}

int Copy(const std::string& source, const std::string& target, const std::string& mask) {
    int failed = 0;
    MakeFolder(target, failed);
    for (const std::string& sub : FoldersOf(source, failed)) {
        const std::string from = Join(source, sub);
        const std::string to = Join(target, sub);
        std::vector<std::string> names = ListEntries(from, mask, false, failed);
        if (names.empty()) continue;
        if (!sub.empty()) MakeFolder(to, failed);
        for (const std::string& name : names) {
            const std::string fromFile = from + "\\" + name;
            const std::string toFile = to + "\\" + name;
            if (CopyFileA(fromFile.c_str(), toFile.c_str(), TRUE)) continue;
            ReportFailure("cannot copy " + fromFile + " to " + toFile);
            ++failed;
        }
    }
    return failed;
}

int Delete(const std::string& folder, const std::string& mask) {
    int failed = 0;
    for (const std::string& sub : FoldersOf(folder, failed)) {
        const std::string in = Join(folder, sub);
        for (const std::string& name : ListEntries(in, mask, false, failed)) {
            const std::string file = in + "\\" + name;
            if (DeleteFileA(file.c_str())) continue;
            ReportFailure("cannot delete " + file);
            ++failed;
        }
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int failed = -1;
    if (mode == "copy" && argc == 5) failed = Copy(argv[2], argv[3], argv[4]);
    if (mode == "delete" && argc == 4) failed = Delete(argv[2], argv[3]);
    if (failed < 0) {
        std::fprintf(stderr, "usage: copyfloor copy <source> <target> <mask> | delete <folder> <mask>\n");
        return 2;
    }
    if (failed > 0) std::fprintf(stderr, "copyfloor: %d failure(s)\n", failed);
    return failed > 0 ? 1 : 0;
}

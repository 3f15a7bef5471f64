// The floor of the installation benchmark: what copying (or deleting) the payload costs with
// nothing but CopyFileA (or DeleteFileA) in a loop, on the same Wine prefix as the kit. The
// files matching the mask are taken from the folder and from each of its subfolders (one
// level), and copied into a subfolder of the same name in the target folder.
//
//   copyfloor copy   <source folder> <target folder> <mask>
//   copyfloor delete <folder> <mask>
//
// Exit code 0 when every file was handled, 1 otherwise.
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Names of the entries in the folder that match the mask: files, or else subfolders.
std::vector<std::string> ListEntries(const std::string& folder, const std::string& mask, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\" + mask).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string name = found.cFileName;
        if (isFolder == folders && name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// The folder itself (an empty name) and its subfolders.
std::vector<std::string> FoldersOf(const std::string& folder) {
    std::vector<std::string> subs = ListEntries(folder, "*", true);
    subs.insert(subs.begin(), std::string());
    return subs;
}

std::string Join(const std::string& folder, const std::string& name) {
    return name.empty() ? folder : folder + "\\" + name;
}

int Copy(const std::string& source, const std::string& target, const std::string& mask) {
    CreateDirectoryA(target.c_str(), nullptr);
    int failed = 0;
    for (const std::string& sub : FoldersOf(source)) {
        const std::string from = Join(source, sub);
        const std::string to = Join(target, sub);
        std::vector<std::string> names = ListEntries(from, mask, false);
        if (names.empty()) continue;
        CreateDirectoryA(to.c_str(), nullptr);
        for (const std::string& name : names)
            if (!CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), TRUE)) ++failed;
    }
    return failed;
}

int Delete(const std::string& folder, const std::string& mask) {
    int failed = 0;
    for (const std::string& sub : FoldersOf(folder)) {
        const std::string in = Join(folder, sub);
        for (const std::string& name : ListEntries(in, mask, false))
            if (!DeleteFileA((in + "\\" + name).c_str())) ++failed;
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
    if (failed > 0) std::fprintf(stderr, "copyfloor: %d file(s) failed\n", failed);
    return failed > 0 ? 1 : 0;
}

// The floor of the installation benchmark: what copying (or deleting) the payload costs with
// nothing but CopyFileA (or DeleteFileA) in a loop, on the same Wine prefix as the kit.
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

// Names of the files (not folders) in the folder that match the mask.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\" + mask).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

int Copy(const std::string& source, const std::string& target, const std::string& mask) {
    CreateDirectoryA(target.c_str(), nullptr);
    int failed = 0;
    for (const std::string& name : ListFiles(source, mask)) {
        const std::string from = source + "\\" + name;
        const std::string to = target + "\\" + name;
        if (!CopyFileA(from.c_str(), to.c_str(), TRUE)) ++failed;
    }
    return failed;
}

int Delete(const std::string& folder, const std::string& mask) {
    int failed = 0;
    for (const std::string& name : ListFiles(folder, mask))
        if (!DeleteFileA((folder + "\\" + name).c_str())) ++failed;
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

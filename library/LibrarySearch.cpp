// Where the programs look for libraries and system programs: the system folder, never the
// folder they were started from, which the user can write and which may hold planted files.
#include "MyLib.h"
#include "Win32Handles.h"

std::string SystemFolderFile(const std::string& fileName) {
    char folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    return std::string(folder, length) + "\\" + fileName;
}

std::string RestrictLibrarySearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefaultDllDirectories = FindFunction<SetDefaultDllDirectoriesFn>(GetModuleHandleA("kernel32.dll"),
                                                                              "SetDefaultDllDirectories");
    if (!setDefaultDllDirectories) return "SetDefaultDllDirectories is not available";
    if (!setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return SystemErrorText(GetLastError());
    return std::string();
}

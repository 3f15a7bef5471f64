// Environment variables, shell special folders and the 32-bit-on-64-bit test.
#include "MyLib.h"
#include "Win32Handles.h"
#include <shlobj.h>
#include <vector>

std::string GetEnvVar(const std::string& name) {
    // Without a buffer, the call returns the size including the terminator: a 4-character value
    // gives 5. It returns 0 when the variable is missing.
    DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (size == 0) return std::string();
    std::vector<char> buffer(size, '\0');
    GetEnvironmentVariableA(name.c_str(), buffer.data(), size);
    // The terminator is set again in case the variable grew between the two calls.
    buffer[size - 1] = '\0';
    return buffer.data();
}

std::string GetSpecialFolderPath(int csidl, bool create) {
    char path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, create ? TRUE : FALSE)) return std::string();
    path[MAX_PATH - 1] = '\0';
    return path;
}

bool IsWow64() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    ScopedLibrary kernel(LoadLibraryA("kernel32.dll"));
    if (!kernel.Get()) return false;
    // Without IsWow64Process in kernel32, the process counts as not running under WOW64, as it
    // does when the call fails.
    IsWow64ProcessFn isWow64Process = FindFunction<IsWow64ProcessFn>(kernel.Get(), "IsWow64Process");
    if (!isWow64Process) return false;
    BOOL wow64 = FALSE;
    if (!isWow64Process(GetCurrentProcess(), &wow64)) return false;
    return wow64 != FALSE;
}

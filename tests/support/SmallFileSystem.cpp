#include "SmallFileSystem.h"
#include "TestSupport.h"
#include <windows.h>
#include <algorithm>

SmallFileSystem::SmallFileSystem(int kib) {
    for (int n = 1; n < 100; ++n) {
        unixPath_ = "/tmp/kit-small-fs-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount()) + "-" + std::to_string(n);
        windowsPath_ = "Z:" + unixPath_;
        std::replace(windowsPath_.begin(), windowsPath_.end(), '/', '\\');
        if (CreateDirectoryA(windowsPath_.c_str(), nullptr)) break;
        windowsPath_.clear();
    }
    if (windowsPath_.empty()) return;
    RunShell("mount -t tmpfs -o size=" + std::to_string(kib) + "k kit-small-fs " + unixPath_);
    mounted_ = PollUntil([this] { return IsSmall(); }, 10000);
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        RunShell("umount " + unixPath_);
        PollUntil([this] { return !IsSmall(); }, 10000);
    }
    if (!windowsPath_.empty()) RemoveDirectoryA(windowsPath_.c_str());
}

void SmallFileSystem::RunShell(const std::string& command) {
    std::string commandLine = "/bin/sh -c \"PATH=/usr/sbin:/usr/bin:/sbin:/bin; " + command + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return;
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
}

bool SmallFileSystem::IsSmall() const {
    ULARGE_INTEGER total = {};
    return GetDiskFreeSpaceExA((windowsPath_ + "\\").c_str(), nullptr, &total, nullptr) &&
           total.QuadPart <= 1024 * 1024;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

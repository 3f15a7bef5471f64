#include "SmallFileSystem.h"
#include "MyLib.h"
#include "TestSupport.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>

namespace {

const DWORD kShellTimeoutMs = 10000;

// The mount's source name: the one that scripts/test.sh gives its run, so that after the run
// it removes the mounts of its own tests only, whatever other runs have mounted meanwhile.
std::string MountSource() {
    const std::string source = GetEnvVar("KIT_SMALL_FS_SOURCE");
    return source.empty() ? "kit-small-fs" : source;
}

}  // namespace

SmallFileSystem::SmallFileSystem(int kib) {
    for (int n = 1; n < 100; ++n) {
        unixPath_ = "/tmp/kit-small-fs-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount()) + "-" + std::to_string(n);
        windowsPath_ = WindowsPathOfUnix(unixPath_);
        if (CreateDirectoryA(windowsPath_.c_str(), nullptr)) break;
        windowsPath_.clear();
    }
    if (windowsPath_.empty()) return;
    mayBeMounted_ = true;
    UnixShellResult mount =
        RunShell("mount -t tmpfs -o size=" + std::to_string(kib) + "k " + MountSource() + " " + unixPath_);
    if (mount.status > 0) mayBeMounted_ = false;
    if (mount.status != 0) {
        std::fprintf(stderr, "kit-small-fs: cannot mount %s (status %d): %s\n", unixPath_.c_str(), mount.status,
                     mount.errors.c_str());
        return;
    }
    mounted_ = PollUntil([this] { return IsSmall(); }, kShellTimeoutMs);
    if (!mounted_) std::fprintf(stderr, "kit-small-fs: %s mounted, but Wine does not see it small\n", unixPath_.c_str());
}

// Unmounts unless the mount said it failed: one that Wine did not see in time, or that did
// not report back, may still be there. A busy file system is detached at least, so that it
// leaves the mount table.
SmallFileSystem::~SmallFileSystem() {
    if (mayBeMounted_ && !Unmount("umount " + unixPath_) && !Unmount("umount -l " + unixPath_))
        std::fprintf(stderr, "kit-small-fs: %s stays mounted\n", unixPath_.c_str());
    if (!windowsPath_.empty() && !RemoveDirectoryA(windowsPath_.c_str()))
        std::fprintf(stderr, "kit-small-fs: cannot remove the folder %s (error %lu)\n", unixPath_.c_str(),
                     GetLastError());
}

// True when the command ended well and Wine no longer sees the small file system; says on
// stderr why not.
bool SmallFileSystem::Unmount(const std::string& command) const {
    UnixShellResult result = RunShell(command);
    if (result.status != 0) {
        // Nothing mounted (any more) is no failure: "umount" says "not mounted" and ends with 32.
        if (!IsSmall()) return true;
        std::fprintf(stderr, "kit-small-fs: %s failed (status %d): %s\n", command.c_str(), result.status,
                     result.errors.c_str());
        return false;
    }
    if (PollUntil([this] { return !IsSmall(); }, kShellTimeoutMs)) return true;
    std::fprintf(stderr, "kit-small-fs: after %s Wine still sees the small file system\n", command.c_str());
    return false;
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

#pragma once
// A file system of a few KiB, for tests of what runs out of room.
#include "UnixShell.h"
#include <string>
#include <vector>

// Mounted for the object's life at a fresh folder below /tmp and reached through Wine's
// drive Z:. Mounting needs root and mount rights: where it cannot, Mounted() is false and the
// test skips itself. At the end the file system is unmounted and the folder removed; what
// cannot be is said on stderr, so that no mount stays behind unnoticed.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kib);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& UnixPath() const { return unixPath_; }
    const std::string& WindowsPath() const { return windowsPath_; }

private:
    UnixShellResult RunShell(const std::string& command) const { return RunUnixShell(command, unixPath_); }
    bool Unmount(const std::string& command) const;
    bool IsSmall() const;

    std::string unixPath_;
    std::string windowsPath_;
    bool mayBeMounted_ = false;
    bool mounted_ = false;
};

// The names in a folder, files and folders, without "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

#pragma once
// A file system of a few KiB, for tests of what runs out of room.
#include <string>
#include <vector>

// Mounted for the object's life at a fresh folder below /tmp and reached through Wine's
// drive Z:. The mount runs as a Unix program started through Wine; such a start gives no
// process handle, so the mount is watched through the folder's size. Mounting needs root
// and mount rights: where it cannot, Mounted() is false and the test skips itself.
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
    static void RunShell(const std::string& command);
    bool IsSmall() const;

    std::string unixPath_;
    std::string windowsPath_;
    bool mounted_ = false;
};

// The names in a folder, files and folders, without "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

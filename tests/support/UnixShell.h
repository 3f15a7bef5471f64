#pragma once
// Unix shell commands run from inside Wine, for tests that change what Wine sees of the
// machine (a mount, a drive letter).
#include <string>

// How a shell command ended: its exit status (-1 when it never reported one) and what it
// wrote on stderr.
struct UnixShellResult {
    int status = -1;
    std::string errors;
};

// Runs the command with /bin/sh and waits up to ten seconds for it. Its status and errors
// pass through the files stem + ".status" and stem + ".errors", a Unix path in a folder
// that Wine reaches through drive Z:; they are gone again afterwards.
UnixShellResult RunUnixShell(const std::string& command, const std::string& stem);

// The Windows path of a Unix path, through drive Z: (the root).
std::string WindowsPathOfUnix(const std::string& unixPath);

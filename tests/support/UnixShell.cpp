#include "UnixShell.h"
#include "TestSupport.h"
#include <windows.h>
#include <algorithm>
#include <cstdlib>

namespace {

const DWORD kShellTimeoutMs = 10000;

}  // namespace

std::string WindowsPathOfUnix(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A Unix program started through Wine gives no process handle to wait on, so the shell writes
// the command's exit status into a file once it has ended (renamed into place, so that it is
// never read half written), and that file is waited for.
UnixShellResult RunUnixShell(const std::string& command, const std::string& stem) {
    const std::string status = stem + ".status";
    const std::string errors = stem + ".errors";
    const std::string windowsStatus = WindowsPathOfUnix(status);
    const std::string windowsErrors = WindowsPathOfUnix(errors);
    DeleteFileA(windowsStatus.c_str());
    std::string commandLine = "/bin/sh -c \"PATH=/usr/sbin:/usr/bin:/sbin:/bin; " + command + " 2>" + errors +
                              "; echo $? >" + status + ".new; mv " + status + ".new " + status + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    UnixShellResult result;
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        result.errors = "cannot start /bin/sh, error " + std::to_string(GetLastError());
        return result;
    }
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    if (PollUntil([&] { return PathExists(windowsStatus); }, kShellTimeoutMs)) {
        result.status = std::atoi(ReadFileBytes(windowsStatus).c_str());
        result.errors = ReadFileBytes(windowsErrors);
        while (!result.errors.empty() && (result.errors.back() == '\n' || result.errors.back() == '\r'))
            result.errors.pop_back();
    } else {
        result.errors = "no status within " + std::to_string(kShellTimeoutMs / 1000) + " s";
    }
    DeleteFileA(windowsStatus.c_str());
    DeleteFileA(windowsErrors.c_str());
    return result;
}

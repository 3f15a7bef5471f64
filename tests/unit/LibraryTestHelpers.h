#pragma once
// Helpers for the tests of the process, program-start and shell routines: fixture copies,
// running stand-in programs, answering the shell's own error boxes, file associations.
#include "MyLib.h"
#include "TestSupport.h"
#include "Win32Handles.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kittest {

// Copies a built fixture to the path given (its folder must exist).
inline void CopyFixture(const std::string& fixture, const std::string& path) {
    ASSERT_TRUE(CopyFileA(FixturePath(fixture).c_str(), path.c_str(), FALSE))
        << fixture << " -> " << path << " error " << GetLastError();
}

// Waits for a file to appear; false after the time-out.
inline bool WaitForFile(const std::string& path, DWORD timeoutMs = 30000) {
    return PollUntil([&] { return PathExists(path); }, timeoutMs);
}

namespace detail {

// Starts the program (found by the command line's first part when none is given) with the
// environment variable set for it and waits for it as RunTestChild says. The child tests are
// disabled in the exe's own run; the child runs them.
inline DWORD RunChildAndWait(const char* program, std::string commandLine, const std::string& variable,
                             const std::string& value) {
    SetEnvironmentVariableA(variable.c_str(), value.c_str());
    SetEnvironmentVariableA("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    BOOL started = CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &child);
    SetEnvironmentVariableA(variable.c_str(), nullptr);
    SetEnvironmentVariableA("GTEST_ALSO_RUN_DISABLED_TESTS", nullptr);
    if (!started) return 0xFFFFFFFF;
    DWORD exitCode = 0xFFFFFFFF;
    if (WaitForSingleObject(child.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return exitCode;
}

}  // namespace detail

// Runs the test exe at that path with only the tests the filter names, the environment
// variable set for it and the further arguments written after the filter as given, and
// answers its exit code (0 when they passed); 0xFFFFFFFF when it could not start or did not
// end within two minutes.
inline DWORD RunTestChild(const std::string& exe, const std::string& gtestFilter, const std::string& variable,
                          const std::string& value, const std::string& moreArguments = "") {
    std::string commandLine = "\"" + exe + "\" --gtest_filter=" + gtestFilter;
    if (!moreArguments.empty()) commandLine += " " + moreArguments;
    return detail::RunChildAndWait(nullptr, commandLine, variable, value);
}

// The same with the child's whole command line as given, as a launcher may write it: the
// program's name in it need not be the exe's path, or may be missing. The filter reaches the
// child through the environment (GTEST_FILTER).
inline DWORD RunTestChildWithCommandLine(const std::string& exe, const std::string& gtestFilter,
                                         const std::string& variable, const std::string& value,
                                         const std::string& commandLine) {
    SetEnvironmentVariableA("GTEST_FILTER", gtestFilter.c_str());
    DWORD exitCode = detail::RunChildAndWait(exe.c_str(), commandLine, variable, value);
    SetEnvironmentVariableA("GTEST_FILTER", nullptr);
    return exitCode;
}

inline std::string OwnExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The recorder's records of its runs, for the exe at the path given.
struct RecorderRuns {
    explicit RecorderRuns(const std::string& exe)
        : args(FileLines(exe + ".args.txt")),
          commandLines(FileLines(exe + ".cmdline.txt")),
          shows(FileLines(exe + ".show.txt")),
          folders(FileLines(exe + ".cwd.txt")) {}
    std::vector<std::string> args;
    std::vector<std::string> commandLines;
    std::vector<std::string> shows;
    std::vector<std::string> folders;
};

// Whether the process's first module can be read the way the process list reads it; true
// when that cannot be tried, so that a test relying on the opposite does not pass unseen.
inline bool ModuleListReadable(DWORD processId) {
    using EnumModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
    auto enumModules = FindFunction<EnumModulesFn>(GetModuleHandleA("kernel32.dll"), "K32EnumProcessModules");
    ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!enumModules || !process.IsValid()) return true;
    HMODULE first = nullptr;
    DWORD needed = 0;
    return enumModules(process.Get(), &first, sizeof(first), &needed) != FALSE;
}

// A copy of the waiter fixture, started with CreateProcess and running until Stop or the
// end of the object, on every path.
class RunningWaiter {
public:
    explicit RunningWaiter(const std::string& exePath, const std::string& args = "") : exe_(exePath) {
        std::string commandLine = "\"" + exe_ + "\"" + (args.empty() ? "" : " " + args);
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            ADD_FAILURE() << "cannot start " << exe_ << " error " << GetLastError();
            return;
        }
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        if (!WaitForFile(exe_ + ".ready")) ADD_FAILURE() << exe_ << " did not get ready";
    }
    ~RunningWaiter() { Stop(); }
    RunningWaiter(const RunningWaiter&) = delete;
    RunningWaiter& operator=(const RunningWaiter&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return process_ ? GetProcessId(process_) : 0; }

    // Asks it to stop and waits until the process has ended (kills it after a while).
    void Stop() {
        if (!process_) return;
        WriteFileBytes(exe_ + ".stop", "stop");
        if (WaitForSingleObject(process_, 15000) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
        process_ = nullptr;
    }

private:
    std::string exe_;
    HANDLE process_ = nullptr;
};

// A copy of the waiter fixture started suspended and ended with the object: its loader has
// not run yet, so its module list cannot be read, as a 64-bit program's cannot be read from
// a 32-bit one.
class SuspendedProgram {
public:
    explicit SuspendedProgram(const std::string& exePath) {
        std::string commandLine = "\"" + exePath + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        if (!CreateProcessA(exePath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &info_)) {
            ADD_FAILURE() << "cannot start " << exePath << " error " << GetLastError();
            info_ = PROCESS_INFORMATION();
        }
    }
    ~SuspendedProgram() {
        if (!info_.hProcess) return;
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 10000);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    SuspendedProgram(const SuspendedProgram&) = delete;
    SuspendedProgram& operator=(const SuspendedProgram&) = delete;

    bool Started() const { return info_.hProcess != nullptr; }
    DWORD Id() const { return info_.dwProcessId; }

    bool ModuleListReadable() const { return kittest::ModuleListReadable(info_.dwProcessId); }

private:
    PROCESS_INFORMATION info_ = {};
};

// Answers the message boxes ("#32770" windows) that this process shows while the object
// lives, such as the shell's own error box after a failed start, and records them.
class ShellBoxAnswerer {
public:
    struct Box {
        std::string title;
        std::string text;
    };
    ShellBoxAnswerer() : thread_([this] { Run(); }) {}
    ~ShellBoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    ShellBoxAnswerer(const ShellBoxAnswerer&) = delete;
    ShellBoxAnswerer& operator=(const ShellBoxAnswerer&) = delete;

    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM param) {
        auto* self = reinterpret_cast<ShellBoxAnswerer*>(param);
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        char className[64] = {};
        GetClassNameA(window, className, sizeof(className));
        if (processId != GetCurrentProcessId() || std::string(className) != "#32770" || !IsWindowVisible(window))
            return TRUE;
        char title[256] = {};
        GetWindowTextA(window, title, sizeof(title));
        char text[1024] = {};
        GetDlgItemTextA(window, 0xFFFF, text, sizeof(text));
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            if (self->answered_.empty() || self->answered_.back() != window) {
                self->boxes_.push_back({title, text});
                self->answered_.push_back(window);
            }
        }
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
            Sleep(50);
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Box> boxes_;
    std::vector<HWND> answered_;
    std::thread thread_;
};

// Ends this test exe with a failure when a call that should return has not returned while
// the object lives, after the time given: a wait that never ends would otherwise hold the
// suite until ctest gives up on it. Not a measure of speed: the time is far beyond any run.
class HangGuard {
public:
    explicit HangGuard(const std::string& what, DWORD timeoutMs = 120000)
        : done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), thread_([this, what, timeoutMs] {
              if (WaitForSingleObject(done_, timeoutMs) != WAIT_TIMEOUT) return;
              std::fprintf(stderr, "Failure: %s did not return within %lu s; test exe ended\n", what.c_str(),
                           static_cast<unsigned long>(timeoutMs / 1000));
              std::fflush(stderr);
              TerminateProcess(GetCurrentProcess(), 3);
          }) {}
    ~HangGuard() {
        SetEvent(done_);
        thread_.join();
        CloseHandle(done_);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    HANDLE done_;
    std::thread thread_;
};

// Makes the process's current folder the one given while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) {
        char old[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, old);
        old_ = old;
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(old_.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string old_;
};

// A file type of its own (an extension unique to this test process) whose "open" command
// is the one given, optionally with a DDE command; removed again at the end.
class FileAssociation {
public:
    FileAssociation(const std::string& extensionWithoutDot, const std::string& openCommand,
                    const std::string& ddeCommand = "", const std::string& ddeApplication = "") {
        extension_ = "." + extensionWithoutDot + std::to_string(GetCurrentProcessId());
        progId_ = "KitTest." + extension_.substr(1);
        SetValue(extension_, "", progId_);
        SetValue(progId_ + "\\shell\\open\\command", "", openCommand);
        if (!ddeCommand.empty()) {
            SetValue(progId_ + "\\shell\\open\\ddeexec", "", ddeCommand);
            SetValue(progId_ + "\\shell\\open\\ddeexec\\application", "", ddeApplication);
            SetValue(progId_ + "\\shell\\open\\ddeexec\\topic", "", "System");
        }
    }
    ~FileAssociation() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, progId_.c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, extension_.c_str());
    }
    FileAssociation(const FileAssociation&) = delete;
    FileAssociation& operator=(const FileAssociation&) = delete;

    // The extension, with its ".".
    const std::string& Extension() const { return extension_; }

private:
    static void SetValue(const std::string& key, const std::string& name, const std::string& value) {
        HKEY handle = nullptr;
        LONG result = RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &handle, nullptr);
        ASSERT_EQ(result, ERROR_SUCCESS) << key;
        RegSetValueExA(handle, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
        RegCloseKey(handle);
    }
    std::string extension_;
    std::string progId_;
};

// ---- A wait on a started program that fails --------------------------------------------

// While it lives, the waits on started programs fail with the error given, as a wait on a
// handle that has lost its rights would.
class FailingProcessWait {
public:
    explicit FailingProcessWait(DWORD error) {
        error_ = error;
        SetProcessWait(&Wait);
    }
    ~FailingProcessWait() { SetProcessWait(nullptr); }
    FailingProcessWait(const FailingProcessWait&) = delete;
    FailingProcessWait& operator=(const FailingProcessWait&) = delete;

private:
    static DWORD WINAPI Wait(HANDLE, DWORD) {
        SetLastError(error_);
        return WAIT_FAILED;
    }
    static inline DWORD error_ = 0;
};

// ---- Files that an overwrite meets -----------------------------------------------------

const DWORD kNotHeld = 0xFFFFFFFF;

// A file in an overwrite's way: its attributes, how another program holds it open, and
// whether an overwrite can write over it.
struct OverwriteTarget {
    const char* name;
    DWORD attributes;
    DWORD sharing;   // of the program that holds it open; kNotHeld: nobody does
    bool overwritten;
    DWORD error;     // why an overwrite fails, where it does
};

// Hidden and system files, and files held as an editor or a scanner holds them (reading and
// writing shared, deleting not) or as a running program holds its own file (reading only).
// A read-only file is written over by no overwrite, held open or not.
const OverwriteTarget kOverwriteTargets[] = {
    {"hidden.txt", FILE_ATTRIBUTE_HIDDEN, kNotHeld, true, 0},
    {"system.txt", FILE_ATTRIBUTE_SYSTEM, kNotHeld, true, 0},
    {"hidden-system.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, kNotHeld, true, 0},
    {"held.txt", FILE_ATTRIBUTE_ARCHIVE, FILE_SHARE_READ | FILE_SHARE_WRITE, true, 0},
    {"held-hidden.txt", FILE_ATTRIBUTE_HIDDEN, FILE_SHARE_READ | FILE_SHARE_WRITE, true, 0},
    {"held-for-reading.txt", FILE_ATTRIBUTE_ARCHIVE, FILE_SHARE_READ, false, ERROR_SHARING_VIOLATION},
    {"read-only.txt", FILE_ATTRIBUTE_READONLY, kNotHeld, false, ERROR_ACCESS_DENIED},
    {"held-read-only.txt", FILE_ATTRIBUTE_READONLY, FILE_SHARE_READ | FILE_SHARE_WRITE, false, ERROR_ACCESS_DENIED},
};

// Longer than what replaces it, so that a file written over in place must also be cut.
const char kInstalledBytes[] = "the installed file, longer than the new one";

// Puts an installed file at the path with the target's attributes and holds it open as the
// target says, until the object goes: for reading and writing, a read-only file for reading.
class PlacedTarget {
public:
    PlacedTarget(const std::string& path, const OverwriteTarget& target) {
        WriteFileBytes(path, kInstalledBytes);
        SetFileAttributesA(path.c_str(), target.attributes);
        const DWORD access = GENERIC_READ | (target.attributes & FILE_ATTRIBUTE_READONLY ? 0 : GENERIC_WRITE);
        if (target.sharing != kNotHeld)
            held_ = CreateFileA(path.c_str(), access, target.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~PlacedTarget() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    }
    PlacedTarget(const PlacedTarget&) = delete;
    PlacedTarget& operator=(const PlacedTarget&) = delete;
    bool Held() const { return held_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

// The file an overwrite left: the new bytes where it could write over the target, else the
// installed ones, and in both cases the target's hidden, system and read-only attributes.
inline void ExpectOverwriteOutcome(const std::string& path, const OverwriteTarget& target,
                                   const std::string& newBytes) {
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(ReadFileBytes(path), target.overwritten ? newBytes : std::string(kInstalledBytes)) << target.name;
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, target.attributes & kept) << target.name;
}

}  // namespace kittest

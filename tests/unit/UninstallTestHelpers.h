#pragma once
// Helpers for the uninstaller's tests: a window on scratch folders, environment variables,
// registry keys made for one test, and the real Uninstall.exe driven as a user would.
#include "Registry.h"
#include "TestSupport.h"
#include "frmUnInst.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace untest {

// A name no other test process uses, such as a FolderName of its own.
inline std::string UniqueName(const std::string& prefix) {
    static int counter = 0;
    return prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// Sets an environment variable of this process while it lives (child processes inherit it).
class EnvVar {
public:
    EnvVar(const std::string& name, const std::string& value) : name_(name) {
        char buffer[32768];
        DWORD length = GetEnvironmentVariableA(name.c_str(), buffer, sizeof(buffer));
        had_ = length > 0 && length < sizeof(buffer);
        if (had_) old_.assign(buffer, length);
        SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
    ~EnvVar() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// A registry key (32-bit view) made for one test: on destruction the topmost key that it
// had to create is deleted again, with everything below it.
class TestKey {
public:
    TestKey(HKEY root, const std::string& path) : root_(root) {
        std::string prefix;
        size_t start = 0;
        for (;;) {
            size_t slash = path.find('\\', start);
            prefix = path.substr(0, slash);
            if (created_.empty() && !Registry(root_).KeyExists(prefix)) created_ = prefix;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        Registry registry(root_);
        EXPECT_TRUE(registry.OpenKey(path, true)) << path;
    }
    ~TestKey() {
        if (!created_.empty()) Registry(root_).DeleteKey(created_);
    }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

private:
    HKEY root_;
    std::string created_;
};

inline void SetRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    Registry registry(root);
    ASSERT_TRUE(registry.OpenKey(key, true)) << key;
    registry.WriteString(name, value);
}

inline bool KeyExists(HKEY root, const std::string& key) { return Registry(root).KeyExists(key); }

// The window on a scratch folder: its log there, AppData there, an empty command list.
class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        dlg = std::make_unique<TUnInstMainDlg>();
        dlg->LogFile = dir.File("Uninstall.log");
        dlg->AppDataDir = dir.File("AppData");
        CreateDirectoryA(dlg->AppDataDir.c_str(), nullptr);
        dlg->FilesUnInst = std::make_unique<StringList>();
        dlg->FolderName = "Veridane";
    }

    std::vector<std::string> Log() const { return LogTexts(dlg->LogFile); }
    void AddCommand(const std::string& value) {
        dlg->FilesUnInst->Add(std::to_string(dlg->FilesUnInst->Count() + 1) + "=" + value);
    }

    ScratchDir dir;
    std::unique_ptr<TUnInstMainDlg> dlg;
};

// ---- The real program --------------------------------------------------------------

inline std::string WindowText(HWND window) {
    char text[4096] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return text;
}

inline std::string ClassOf(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// Uninstall.exe copied into a folder of its own and started there; killed at the end if it
// still runs.
class UninstallProcess {
public:
    explicit UninstallProcess(const std::string& folder) : exe_(folder + "\\Uninstall.exe") {
        std::string built = std::string(KIT_BINARY_DIR) + "\\uninstall\\Uninstall.exe";
        EXPECT_TRUE(CopyFileA(built.c_str(), exe_.c_str(), FALSE)) << built << " error " << GetLastError();
    }
    ~UninstallProcess() {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    UninstallProcess(const UninstallProcess&) = delete;
    UninstallProcess& operator=(const UninstallProcess&) = delete;

    const std::string& Exe() const { return exe_; }
    std::string LogPath() const { return exe_.substr(0, exe_.size() - 4) + ".log"; }
    std::vector<std::string> Log() const { return LogTexts(LogPath()); }

    void Start() {
        std::string commandLine = "\"" + exe_ + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        ASSERT_TRUE(CreateProcessA(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &info))
            << GetLastError();
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
    }

    // A visible top-level window of this process with that class; null when none.
    HWND FindTopWindow(const std::string& className) const {
        WindowSearch search = {processId_, className, nullptr};
        EnumWindows(MatchVisibleWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND WaitForWindow(const std::string& className, DWORD timeoutMs = 30000) const {
        HWND window = nullptr;
        PollUntil([&] { return (window = FindTopWindow(className)) != nullptr; }, timeoutMs);
        return window;
    }

    HWND MainWindow() const { return WaitForWindow("TUnInstMainDlg"); }
    HWND WaitForBox(DWORD timeoutMs = 30000) const { return WaitForWindow("#32770", timeoutMs); }

    bool WaitForExit(DWORD timeoutMs = 30000) const {
        return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_, &code);
        return code;
    }

    // Waits until the log holds a line with that text.
    bool WaitForLogLine(const std::string& text, DWORD timeoutMs = 30000) const {
        return PollUntil(
            [&] {
                for (const std::string& line : Log())
                    if (line == text) return true;
                return false;
            },
            timeoutMs);
    }

private:
    struct WindowSearch {
        DWORD processId;
        std::string className;
        HWND found;
    };
    static BOOL CALLBACK MatchVisibleWindow(HWND window, LPARAM param) {
        auto* search = reinterpret_cast<WindowSearch*>(param);
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId != search->processId || !IsWindowVisible(window) || ClassOf(window) != search->className)
            return TRUE;
        search->found = window;
        return FALSE;
    }

    std::string exe_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// A button of the window found by its caption.
inline HWND FindButton(HWND window, const std::string& caption) {
    return FindWindowExA(window, nullptr, nullptr, caption.c_str());
}

inline void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// The text of a message box (its static text control).
inline std::string BoxText(HWND box) {
    char text[2048] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    return text;
}

// The memo of the uninstaller's window, the only child of its panel.
inline HWND FindMemo(HWND window) {
    HWND panel = FindWindowExA(window, nullptr, "TPanel", nullptr);
    return panel ? FindWindowExA(panel, nullptr, nullptr, nullptr) : nullptr;
}

inline void WriteIni(const std::string& path, const std::string& text) { WriteFileBytes(path, text); }

}  // namespace untest

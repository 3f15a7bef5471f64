// Starting programs and documents through the shell, waiting for them, and registering
// COM servers with regsvr32.
#include "MyLib.h"
#include "Application.h"
#include "Forms.h"
#include "Win32Handles.h"
#include <shellapi.h>

namespace {

const DWORD kWaitSliceMs = 50;

ProcessWait processWait = WaitForSingleObject;

HWND MainFormHandle() {
    Form* mainForm = App().MainForm();
    return mainForm ? mainForm->Handle() : nullptr;
}

// The Windows error code that a failed ShellExecuteEx stands for, by the result it leaves in
// hInstApp; for when the shell's own error box has overwritten the thread's last error.
DWORD ErrorOfShellResult(HINSTANCE result) {
    switch (reinterpret_cast<INT_PTR>(result)) {
    case 0: return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_FNF: return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF: return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM: return ERROR_NOT_ENOUGH_MEMORY;
    case ERROR_BAD_FORMAT: return ERROR_BAD_FORMAT;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT: return ERROR_DDE_FAIL;
    case SE_ERR_DDEFAIL: return ERROR_DDE_FAIL;
    case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    default: return ERROR_SUCCESS;
    }
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return path;
    return std::string(full, length);
}

// A server given with its folder finds the libraries it ships beside it, and the system's;
// that search takes a fully qualified path only. A bare name goes through the process's
// library search, which the programs restrict to the system folder.
HMODULE LoadOleServer(const std::string& file) {
    if (ExtractFilePath(file).empty()) return LoadLibraryA(file.c_str());
    const std::string path = FullPath(file);
    HMODULE module =
        LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Windows without the update that brings these flags refuses them as invalid.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryA(path.c_str());
    return module;
}

}  // namespace

void SetProcessWait(ProcessWait wait) { processWait = wait ? wait : WaitForSingleObject; }

std::string ShellOpenErrorText(int result) {
    switch (result) {
    case 0: return "The operating system is out of memory or resources";
    case SE_ERR_FNF: return "The specified file was not found";
    case SE_ERR_PNF: return "The specified path was not found";
    case SE_ERR_ACCESSDENIED: return "The operating system denied access to the specified file";
    case SE_ERR_OOM: return "There was not enough memory to complete the operation";
    case ERROR_BAD_FORMAT: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)";
    case SE_ERR_SHARE: return "A sharing violation occurred";
    case SE_ERR_ASSOCINCOMPLETE: return "The filename association is incomplete or invalid";
    case SE_ERR_DDETIMEOUT:
        return "The DDE transaction could not be completed because the request  timed out";
    case SE_ERR_DDEFAIL: return "The DDE transaction failed";
    case SE_ERR_DDEBUSY:
        return "The DDE transaction could not be completed because other DDE  transactions were being "
               "processed";
    case SE_ERR_NOASSOC: return "There is no application associated with the given filename extension";
    case SE_ERR_DLLNOTFOUND: return "The specified dynamic-link library was not found";
    default: return "Error: " + IntToStr(result);
    }
}

void ShellOpenFile(const std::string& file, const std::string& params, std::string& errorText) {
    errorText.clear();
    HINSTANCE result;
    if (UpperCase(ExtractFileExt(file)) == ".EXE") {
        result = ShellExecuteA(MainFormHandle(), "Open", file.c_str(), params.c_str(), nullptr, SW_SHOWNORMAL);
    } else {
        // Documents are handed to their program as they are, without the caller's parameters.
        result = ShellExecuteA(MainFormHandle(), "Open", file.c_str(), nullptr, nullptr, SW_HIDE);
    }
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code <= 32) errorText = ShellOpenErrorText(static_cast<int>(code));
}

void ShellExecAndWait(const std::string& file, const std::string& params, bool wantExitCode,
                      DWORD& exitCode, std::string& errorText) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
    info.hwnd = GetActiveWindow();
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.lpParameters = params.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) {
        DWORD error = GetLastError();
        // The shell's own error box may overwrite the thread's last error before the call
        // returns (Wine's does); the result left in hInstApp tells the same and survives it.
        DWORD shellError = ErrorOfShellResult(info.hInstApp);
        if (info.hInstApp != nullptr && shellError != ERROR_SUCCESS) error = shellError;
        if (error == ERROR_SUCCESS) error = shellError;
        // With no error code left at all, the shell's result still names the failure; the
        // system's text for code 0 would read as a success.
        if (error == ERROR_SUCCESS)
            errorText = ShellOpenErrorText(static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp)));
        else
            errorText = StartFailureText(error);
        return;
    }
    errorText.clear();
    // No process handle: the shell handed the document to a program that was already running.
    if (!info.hProcess) return;
    ScopedHandle process(info.hProcess);
    DWORD waited;
    while ((waited = processWait(process.Get(), kWaitSliceMs)) == WAIT_TIMEOUT) App().ProcessMessages();
    if (waited == WAIT_FAILED) {
        errorText = StartFailureText(GetLastError());
        if (wantExitCode) exitCode = STILL_ACTIVE;
        return;
    }
    if (wantExitCode && waited == WAIT_OBJECT_0) GetExitCodeProcess(process.Get(), &exitCode);
}

bool ExecHiddenAndWait(const std::string& program, const std::string& params, DWORD* exitCode) {
    if (exitCode) *exitCode = STILL_ACTIVE;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = App().Handle();
    info.lpVerb = nullptr;
    info.lpFile = program.c_str();
    info.lpParameters = params.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_HIDE;
    if (!ShellExecuteExA(&info)) return false;
    if (!info.hProcess) return true;
    ScopedHandle process(info.hProcess);
    // Whether the program has ended is asked of its handle: its exit code cannot tell, as a
    // program may end with the code that stands for "still running" (259).
    for (;;) {
        App().ProcessMessages();
        DWORD waited = WaitForSingleObject(process.Get(), 0);
        if (waited == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (exitCode && GetExitCodeProcess(process.Get(), &code)) *exitCode = code;
            break;
        }
        if (waited != WAIT_TIMEOUT || App().Terminated()) break;
        WaitForSingleObject(process.Get(), kWaitSliceMs);
    }
    return true;
}

bool RegisterOleServer(const std::string& file, bool unregister) {
    std::string options = unregister ? " /u" : "";
    options += " /s";
    // The library stays loaded while regsvr32 runs.
    ScopedLibrary library(LoadOleServer(file));
    if (!library.Get()) return false;
    // A library without the entry point is no COM server: there is nothing to register.
    if (!GetProcAddress(library.Get(), "DllRegisterServer")) return false;
    // By its full path: the shell would run a regsvr32 of the current folder first.
    DWORD exitCode = STILL_ACTIVE;
    if (!ExecHiddenAndWait(SystemFolderFile("regsvr32.exe"), " " + options + " \"" + file + "\"", &exitCode))
        return false;
    return exitCode == 0;
}

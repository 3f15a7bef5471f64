// The list of running processes and whether a program runs.
#include "MyLib.h"
#include "Win32Handles.h"
#include <tlhelp32.h>

namespace {

// The ToolHelp functions of kernel32, looked up by name once.
struct ToolhelpApi {
    using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
    using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);
    CreateSnapshotFn createSnapshot = nullptr;
    ProcessWalkFn first = nullptr;
    ProcessWalkFn next = nullptr;

    ToolhelpApi() {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        createSnapshot = FindFunction<CreateSnapshotFn>(kernel, "CreateToolhelp32Snapshot");
        first = FindFunction<ProcessWalkFn>(kernel, "Process32First");
        next = FindFunction<ProcessWalkFn>(kernel, "Process32Next");
    }
    static const ToolhelpApi& Get() {
        static const ToolhelpApi api;
        return api;
    }
};

// The process-status functions of PSAPI.dll, loaded and looked up by name once; the
// library stays loaded for the rest of the program.
struct PsapiApi {
    using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
    using EnumModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
    using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);
    EnumProcessesFn enumProcesses = nullptr;
    EnumModulesFn enumModules = nullptr;
    ModuleFileNameFn moduleFileName = nullptr;

    PsapiApi() {
        HMODULE psapi = LoadLibraryA(SystemFolderFile("PSAPI.dll").c_str());
        enumProcesses = FindFunction<EnumProcessesFn>(psapi, "EnumProcesses");
        enumModules = FindFunction<EnumModulesFn>(psapi, "EnumProcessModules");
        moduleFileName = FindFunction<ModuleFileNameFn>(psapi, "GetModuleFileNameExA");
    }
    static const PsapiApi& Get() {
        static const PsapiApi api;
        return api;
    }
};

// QueryFullProcessImageNameA of kernel32, looked up by name once; missing before Vista.
using QueryImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
QueryImageNameFn QueryImageName() {
    static const QueryImageNameFn query =
        FindFunction<QueryImageNameFn>(GetModuleHandleA("kernel32.dll"), "QueryFullProcessImageNameA");
    return query;
}

const DWORD kMaxProcessIds = 1024;
const DWORD kModulePathChars = 301;

// Full path of the process's first module (its executable); empty when it cannot be read.
std::string FirstModulePath(const PsapiApi& api, DWORD processId) {
    ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process.IsValid()) return std::string();
    HMODULE firstModule = nullptr;
    DWORD bytesNeeded = 0;
    if (!api.enumModules(process.Get(), &firstModule, sizeof(firstModule), &bytesNeeded))
        return std::string();
    char path[kModulePathChars] = {};
    if (api.moduleFileName(process.Get(), firstModule, path, kModulePathChars) == 0) return std::string();
    path[kModulePathChars - 1] = '\0';
    return path;
}

// Full path of the process's executable as the system keeps it, for a process whose module
// list cannot be read: a 32-bit program cannot read a 64-bit one's (ERROR_PARTIAL_COPY), and
// a process not yet past its loader has none. Cut like a module path; empty when unknown.
std::string ImagePath(DWORD processId) {
    QueryImageNameFn query = QueryImageName();
    if (!query) return std::string();
    ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.IsValid()) return std::string();
    char path[MAX_PATH * 4] = {};
    DWORD chars = sizeof(path);
    if (!query(process.Get(), 0, path, &chars)) return std::string();
    return std::string(path, chars).substr(0, kModulePathChars - 1);
}

ProcessSessionLookup g_sessionLookup = nullptr;

// Whether the process is known to run in a session other than the caller's: a process of
// another user is none of the caller's business. One whose session cannot be read (reading
// it needs query rights that an elevated process does not grant) counts as the caller's own:
// an elevated Word of this user is as much in the way as any other.
bool InAnotherSession(DWORD processId) {
    ProcessSessionLookup lookup = g_sessionLookup ? g_sessionLookup : ProcessIdToSessionId;
    DWORD ownSession = 0;
    DWORD itsSession = 0;
    return lookup(GetCurrentProcessId(), &ownSession) && lookup(processId, &itsSession) && itsSession != ownSession;
}

}  // namespace

void SetProcessSessionLookup(ProcessSessionLookup lookup) { g_sessionLookup = lookup; }

void ListProcessesToolhelp(StringList* list) {
    if (!list) return;
    const ToolhelpApi& api = ToolhelpApi::Get();
    if (!api.createSnapshot || !api.first || !api.next) return;
    ScopedHandle snapshot(api.createSnapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.IsValid()) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = api.first(snapshot.Get(), &entry); more; more = api.next(snapshot.Get(), &entry)) {
        entry.szExeFile[MAX_PATH - 1] = '\0';
        list->Add(entry.szExeFile);
    }
}

void ListProcessesPsapi(StringList* list) {
    if (!list) return;
    const PsapiApi& api = PsapiApi::Get();
    if (!api.enumProcesses || !api.enumModules || !api.moduleFileName) return;
    DWORD ids[kMaxProcessIds] = {};
    DWORD bytesReturned = 0;
    if (!api.enumProcesses(ids, sizeof(ids), &bytesReturned)) return;
    DWORD count = bytesReturned / sizeof(DWORD);
    if (count > kMaxProcessIds) count = kMaxProcessIds;
    for (DWORD i = 0; i < count; ++i) {
        std::string path = FirstModulePath(api, ids[i]);
        if (path.empty() && !InAnotherSession(ids[i])) path = ImagePath(ids[i]);
        if (!path.empty()) list->Add(path);
    }
}

void GetProcessList(StringList* list) {
    if (!list) return;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version)) return;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        ListProcessesToolhelp(list);
    else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        ListProcessesPsapi(list);
}

bool IsProcessRunning(const std::string& exeFileName) {
    StringList processes;
    GetProcessList(&processes);
    for (int i = 0; i < processes.Count(); ++i) {
        if (SameText(ExtractFileName(processes[i]), exeFileName)) return true;
    }
    return false;
}

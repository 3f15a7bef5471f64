#include "E2eKit.h"
#include <shlobj.h>
#include <tlhelp32.h>
#include <algorithm>

namespace e2e {

namespace {

// 180000 ms, three minutes, bounds one whole AnswerBoxesUntilExit loop; after it the loop returns
// even while the process still runs.
constexpr DWORD kRunDeadlineMs = 180000;

// Opens with full access in the given registry view; any failure gives nullptr, which every caller
// here treats as a missing key.
HKEY OpenKey(HKEY root, const std::string& path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

// Serves registry and file paths alike: "A\\B\\C" gives "A\\B", and a path without a backslash
// gives "", which ends the upward walk in TempRegKey.
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "A\\B\\C" gives "C"; a path without a backslash is returned whole.
std::string LastPart(const std::string& path) {
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) { return ParentOf(path); }

// Copies recursively and overwrites files already in the target; CreateDirectoryA failing on an
// existing folder is ignored, so copying onto an existing folder merges into it. A missing source
// leaves only the target folder.
void CopyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + "\\" + name, to + "\\" + name);
        else
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// Copies the file, creating the target's missing folders.
void CopyInto(const std::string& source, const std::string& target) {
    // The search starts at index 3 to step over the drive root "C:\"; for "C:\k\drivers\x.exe" it
    // creates "C:\k", then "C:\k\drivers". An existing target file is overwritten.
    for (size_t slash = target.find('\\', 3); slash != std::string::npos; slash = target.find('\\', slash + 1))
        CreateDirectoryA(target.substr(0, slash).c_str(), nullptr);
    CopyFileA(source.c_str(), target.c_str(), FALSE);
}

std::string BuiltProgram(const std::string& relative) {
    // KIT_BINARY_DIR comes from the build; "setup\\VeridanSetup.exe" names the setup program built
    // there.
    return std::string(KIT_BINARY_DIR) + "\\" + relative;
}

}  // namespace

// ---- Registry ------------------------------------------------------------------------

bool RegKeyExists(HKEY root, const std::string& path, REGSAM view) {
    // Existence is judged by OpenKey, so a key that cannot be opened with full access is reported
    // as missing.
    HKEY key = OpenKey(root, path, view);
    if (!key) return false;
    RegCloseKey(key);
    return true;
}

std::string RegString(HKEY root, const std::string& path, const std::string& name, REGSAM view) {
    HKEY key = OpenKey(root, path, view);
    if (!key) return std::string();
    char data[2048] = {};
    // One byte less than the zeroed buffer is offered, so a string stored without its terminating
    // zero still ends in one.
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // Missing key, missing value and a non-string type all give "", so an empty stored string
    // cannot be told apart from them.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string();
    return data;
}

long long RegDword(HKEY root, const std::string& path, const std::string& name, REGSAM view) {
    HKEY key = OpenKey(root, path, view);
    // -1 marks a missing key, missing value or non-DWORD type; the long long return keeps every
    // DWORD, 0xFFFFFFFF included, distinct from it.
    if (!key) return -1;
    DWORD data = 0;
    DWORD size = sizeof(data);
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD) return -1;
    return data;
}

bool RegDeleteTreeIn(HKEY root, const std::string& path, REGSAM view) {
    // The parent is opened so that RegDeleteTreeA can remove the last part with all its subkeys;
    // false when the parent or the key is missing.
    HKEY parent = OpenKey(root, ParentOf(path), view);
    if (!parent) return false;
    bool deleted = RegDeleteTreeA(parent, LastPart(path).c_str()) == ERROR_SUCCESS;
    RegCloseKey(parent);
    return deleted;
}

TempRegKey::TempRegKey(HKEY root, const std::string& path, REGSAM view) : root_(root), path_(path), view_(view) {
    // Walks up while the key is missing, so createdTop_ ends as the highest missing ancestor. With
    // only "Software\\Classes" present, "Software\\Classes\\P\\shell\\open\\command" gives
    // "Software\\Classes\\P"; an existing path leaves it empty.
    for (std::string probe = path; !probe.empty() && !RegKeyExists(root, probe, view); probe = ParentOf(probe))
        createdTop_ = probe;
    HKEY key = nullptr;
    // Creates the whole missing chain at once; if creation fails, SetValue later finds no key and
    // writes nothing.
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
}

TempRegKey::~TempRegKey() {
    // A key this object created is deleted whole, with everything written into it, so the saved
    // values play no part.
    if (!createdTop_.empty()) {
        RegDeleteTreeIn(root_, createdTop_, view_);
        return;
    }
    HKEY key = OpenKey(root_, path_, view_);
    if (!key) return;
    // Restores newest first, so a value set twice ends at its state before this object touched it.
    // Path "x" set to "a", then "b", saves "x" then "a"; restoring writes "a", then "x".
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
        // An empty name stands for the key's default value, as in SetValue.
        const char* name = saved->name.empty() ? nullptr : saved->name.c_str();
        if (saved->existed)
            RegSetValueExA(key, name, 0, saved->type, reinterpret_cast<const BYTE*>(saved->data.data()),
                           static_cast<DWORD>(saved->data.size()));
        else
            RegDeleteValueA(key, name);
    }
    RegCloseKey(key);
}

void TempRegKey::SetString(const std::string& name, const std::string& value) {
    // The size counts the terminating zero: "abc" writes 4 bytes.
    SetValue(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TempRegKey::SetDword(const std::string& name, DWORD value) { SetValue(name, REG_DWORD, &value, sizeof(value)); }

void TempRegKey::SetValue(const std::string& name, DWORD type, const void* data, DWORD dataSize) {
    // Every call records the value's earlier state before overwriting it, even for a name set
    // before; the destructor replays these records.
    HKEY key = OpenKey(root_, path_, view_);
    if (!key) return;
    const char* valueName = name.empty() ? nullptr : name.c_str();
    Saved saved;
    saved.name = name;
    DWORD size = 0;
    // The first query, without a buffer, gets only type and size; the second reads the data. A
    // missing value keeps existed false, so the destructor deletes it.
    if (RegQueryValueExA(key, valueName, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
        saved.existed = true;
        saved.data.resize(size);
        RegQueryValueExA(key, valueName, nullptr, &saved.type, reinterpret_cast<BYTE*>(&saved.data[0]), &size);
    }
    saved_.push_back(saved);
    RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), dataSize);
    RegCloseKey(key);
}

DocumentAssociation::DocumentAssociation(const std::string& extension, const std::string& program,
                                         const std::string& progId) {
    // Registered in both views, so 32- and 64-bit readers of the machine's classes see the same
    // extension, progId and open command.
    for (REGSAM view : {kView32, kView64}) {
        keys_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + extension, view));
        keys_.back()->SetString("", progId);
        keys_.push_back(std::make_unique<TempRegKey>(
            HKEY_LOCAL_MACHINE, "Software\\Classes\\" + progId + "\\shell\\open\\command", view));
        // Program and "%1" are quoted so paths with spaces stay single arguments.
        keys_.back()->SetString("", "\"" + program + "\" \"%1\"");
    }
}

DocumentAssociation::~DocumentAssociation() {
    while (!keys_.empty()) keys_.pop_back();
}

// ---- Places of the machine -----------------------------------------------------------

std::string AppDataDir() {
    // Stays "" when APPDATA is unset, since the buffer is zeroed.
    char path[MAX_PATH] = {};
    GetEnvironmentVariableA("APPDATA", path, MAX_PATH);
    return path;
}

std::string CommonProgramsDir() {
    char path[MAX_PATH] = {};
    // The all-users Start menu Programs folder; StartMenuDir appends FolderName to it.
    SHGetFolderPathA(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string WindowsDir() {
    char path[MAX_PATH] = {};
    GetEnvironmentVariableA("SystemRoot", path, MAX_PATH);
    return path;
}

std::string UninstallKeyPath(const std::string& folderName) {
    // FolderName becomes the subkey name as given, so each FolderName has its own entry.
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + folderName;
}

std::vector<DWORD> ProcessIds(const std::string& exeName) {
    // Takes a snapshot of all processes and compares executable names case-insensitively; every
    // match is returned, none when the snapshot fails.
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (Lowered(entry.szExeFile) == Lowered(exeName)) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

std::string ProcessImagePath(DWORD processId) {
    // The limited query right is enough to read the image path; a process that cannot be opened
    // gives "".
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return std::string();
    char path[MAX_PATH * 2] = {};
    DWORD size = sizeof(path);
    std::string image;
    if (QueryFullProcessImageNameA(process, 0, path, &size)) image = path;
    CloseHandle(process);
    return image;
}

void KillProcess(DWORD processId) {
    // Terminates with exit code 1 and waits up to drv::kDeadlineMs, so the process is gone before
    // the caller goes on; a process that cannot be opened is skipped.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (!process) return;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, drv::kDeadlineMs);
    CloseHandle(process);
}

// The explorer.exe processes alive at construction are never killed by Close.
NewExplorers::NewExplorers() : before_(ProcessIds("explorer.exe")) {}

NewExplorers::~NewExplorers() { Close(); }

void NewExplorers::Close() {
    // Only explorer.exe processes that appeared since construction are killed; Close may run
    // early, and the destructor's second call finds the killed ones no longer listed.
    for (DWORD id : ProcessIds("explorer.exe"))
        if (std::find(before_.begin(), before_.end(), id) == before_.end()) KillProcess(id);
}

bool StopStandIns(const std::string& exePath, DWORD timeoutMs) {
    const std::string path = Lowered(exePath);
    auto running = [&] {
        std::vector<DWORD> ids;
        for (DWORD id : ProcessIds(LastPart(exePath)))
            if (Lowered(ProcessImagePath(id)) == path) ids.push_back(id);
        return ids;
    };
    // The stand-in removes a stale stop file when it starts, so the file is written anew
    // on every look.
    bool stopped = drv::WaitFor(
        [&] {
            if (running().empty()) return true;
            WriteFileBytes(exePath + ".stop", "stop");
            return false;
        },
        timeoutMs);
    for (DWORD id : running()) KillProcess(id);
    DeleteFileA((exePath + ".stop").c_str());
    return stopped;
}

std::string Lowered(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lower;
}

bool FileHere(const std::string& path) {
    // False both for a missing path and for a folder.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderHere(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<WIN32_FIND_DATAA> FilesIn(const std::string& folder) {
    std::vector<WIN32_FIND_DATAA> files;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        // Keeps only files lying directly in the folder; subfolders, "." and ".." are skipped, and
        // a missing folder gives an empty list.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return files;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& text, int from) {
    // A negative from counts as 0; -1 means no equal line, so tests can check order as "at + 1".
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (lines[i] == text) return i;
    return -1;
}

int IndexOfPrefix(const std::vector<std::string>& lines, const std::string& prefix, int from) {
    // An empty prefix matches the first line at or after from.
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

std::string KitMessage(const std::string& messagesFile, int number) {
    std::vector<std::string> lines = FileLines(messagesFile);
    // number is a zero-based line index; out of range gives "".
    if (number < 0 || number >= static_cast<int>(lines.size())) return std::string();
    std::string text = lines[number];
    size_t semicolon = text.find(';');
    // Only the text after the first ';' is kept and '|' becomes '\r': "11;Failed|Try again" gives
    // "Failed\rTry again". A line without ';' stays whole.
    if (semicolon != std::string::npos) text = text.substr(semicolon + 1);
    std::replace(text.begin(), text.end(), '|', '\r');
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement containing from is not replaced
    // again: "a" to "aa" on "aa" gives "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string OnOneLine(std::string text) {
    // Puts a KitMessage text on one log line: "A\rB" gives "A B".
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

bool IsClosingLine(const std::string& line) {
    // "Closing..." is exactly 10 characters and passes; "Closing" alone fails.
    return line.size() >= 10 && line.compare(0, 7, "Closing") == 0 && line.compare(line.size() - 3, 3, "...") == 0;
}

std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
    char value[512] = {};
    // A missing file, section or key gives ""; longer values are cut to 511 characters.
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof(value), file.c_str());
    return value;
}

// ---- The scratch kit -----------------------------------------------------------------

int DefaultWordBits() { return WindowsBits(); }

// Without a folderName the name is "KitE2E-<tag>-<pid>", for instance "KitE2E-dotted-4242", so
// test processes running at once use different folders and keys.
ScratchKit::ScratchKit(const std::string& tag, const std::string& kitFolder, int wordBits,
                       const std::string& folderName)
    : kitDir_(scratch_.File(kitFolder)),
      folderName_(!folderName.empty() ? folderName
                                      : "KitE2E-" + tag + "-" + std::to_string(GetCurrentProcessId())),
      wordBits_(wordBits),
      wordExe_(scratch_.File("Office\\winword.exe")),
      startupDir_(scratch_.File("Word\\STARTUP")),
      templatesDir_(scratch_.File("Templates")) {
    RemoveInstalledPlaces();   // a run that died half-way may have left them
    PlaceFiles();
    // PlaceFiles must come first: it copies and rewrites the ini that SetIni then writes into.
    PointIniAtStandIns();
    // Each kit starts with winword version 16 registered and the .NET v4 key present; tests change
    // these with SetWordVersion and SetDotNet.
    SetWordVersion(16);
    SetDotNet(DotNet::V4);
}

ScratchKit::~ScratchKit() {
    StopWord();
    RemoveInstalledPlaces();
}

// All installed places derive from folderName_, while the kit's own files lie in kitDir_.
std::string ScratchKit::InstallDir() const { return AppDataDir() + "\\" + folderName_; }
std::string ScratchKit::StartMenuDir() const { return CommonProgramsDir() + "\\" + folderName_; }
std::string ScratchKit::UninstallKey() const { return UninstallKeyPath(folderName_); }
std::string ScratchKit::IniPath() const { return kitDir_ + "\\VeridanSetup_demo.ini"; }
std::string ScratchKit::SetupExe() const { return kitDir_ + "\\VeridanSetup.exe"; }
std::string ScratchKit::SetupLog() const { return kitDir_ + "\\VeridanSetup.log"; }
// /UnZipFolder points the setup at the kit folder it runs from.
std::string ScratchKit::SetupArgs() const { return "/UnZipFolder=" + kitDir_; }
std::string ScratchKit::MessagesFile() const { return kitDir_ + "\\English_Messages.txt"; }
// 64 picks Framework64; any other value picks Framework.
std::string ScratchKit::RegAsmExe(int bits) const {
    return scratch_.File(bits == 64 ? "dotnet\\Framework64\\RegAsm.exe" : "dotnet\\Framework\\RegAsm.exe");
}
std::string ScratchKit::SQLiteInstaller(int bits) const {
    return kitDir_ + (bits == 64 ? "\\drivers\\sqliteodbc_w64.exe" : "\\drivers\\sqliteodbc.exe");
}
std::string ScratchKit::ControlFile() const { return InstallDir() + "\\iGrid64.ocx"; }
std::string ScratchKit::BrowserExe() const { return scratch_.File("browser\\browser.exe"); }

void ScratchKit::PlaceFiles() {
    CopyTree(SourcePath("examples\\kit"), kitDir_);
    CopyInto(BuiltProgram("setup\\VeridanSetup.exe"), SetupExe());
    CopyInto(BuiltProgram("uninstall\\Uninstall.exe"), kitDir_ + "\\Uninstall.exe");
    for (int bits : {32, 64}) {
        // The same recorder.exe fixture, of each bitness, serves as both driver installers and
        // both RegAsm programs.
        CopyInto(FixturePath("recorder.exe", bits), SQLiteInstaller(bits));
        CopyInto(FixturePath("recorder.exe", bits), RegAsmExe(bits));
    }
    CopyInto(FixturePath("comserver.dll"), kitDir_ + "\\iGrid64.ocx");
    CopyInto(FixturePath("recorder.exe"), BrowserExe());
    CopyInto(FixturePath("winword.exe", wordBits_), wordExe_);
    CreateDirectoryA(scratch_.File("Word").c_str(), nullptr);
    CreateDirectoryA(startupDir_.c_str(), nullptr);
    CreateDirectoryA(templatesDir_.c_str(), nullptr);
    // Every "VeridanDemo" in the ini becomes folderName_, so the kit installs into this test's own
    // places.
    WriteFileBytes(IniPath(), Replaced(ReadFileBytes(IniPath()), "VeridanDemo", folderName_));
}

// RegAsm is looked for below the Windows folder; the stand-ins lie in the scratch folder,
// so the paths climb out of the Windows folder to the drive's root.
void ScratchKit::PointIniAtStandIns() {
    SetIni("Install", "RegAsm", "..\\" + RegAsmExe(32).substr(3));   // after "C:\"
    SetIni("Install", "RegAsm64", "..\\" + RegAsmExe(64).substr(3));
}

void ScratchKit::SetIni(const std::string& section, const std::string& key, const std::string& value) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), IniPath().c_str());
    // The all-null call flushes the cached profile, so the setup, started as another process,
    // reads the new value.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
}

void ScratchKit::DeleteIni() { DeleteFileA(IniPath().c_str()); }

void ScratchKit::SetWordVersion(int major, bool withAppPaths) {
    // Clearing the earlier registrations runs their TempRegKey destructors first, so a new version
    // leaves nothing of the previous one.
    wordDocuments_.reset();
    word_.clear();
    // A major of 0 or below leaves winword unregistered.
    if (major <= 0) return;
    wordDocuments_ = std::make_unique<DocumentAssociation>(
        ".docx", wordExe_, "KitE2E.Word." + std::to_string(GetCurrentProcessId()));
    // 16 gives "16.0", so the keys lie under Office\\16.0.
    const std::string version = std::to_string(major) + ".0";
    const std::string office = "SOFTWARE\\Microsoft\\Office\\" + version;
    word_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, office + "\\Word"));
    word_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, office + "\\Word\\InstallRoot"));
    word_.back()->SetString("Path", FolderOf(wordExe_) + "\\");
    const std::string appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
    // App Paths entries are made only when withAppPaths is set, in both views.
    if (withAppPaths) {
        for (REGSAM view : {kView32, kView64}) {
            word_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, appPaths, view));
            word_.back()->SetString("", wordExe_);
            word_.back()->SetString("Path", FolderOf(wordExe_));
        }
    }
    // Per-user keys point the templates and STARTUP folders into the scratch folder.
    const std::string user = "Software\\Microsoft\\Office\\" + version;
    word_.push_back(std::make_unique<TempRegKey>(HKEY_CURRENT_USER, user + "\\Common\\General"));
    word_.back()->SetString("UserTemplates", templatesDir_);
    word_.push_back(std::make_unique<TempRegKey>(HKEY_CURRENT_USER, user + "\\Word\\Options"));
    word_.back()->SetString("STARTUP-PATH", startupDir_);
}

void ScratchKit::BreakWordAppPath() {
    // Puts a REG_DWORD Path into App Paths where SetWordVersion writes a string; held in word_, it
    // is undone with the other winword keys.
    word_.push_back(std::make_unique<TempRegKey>(
        HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe"));
    word_.back()->SetDword("Path", 1);
}

void ScratchKit::SetDotNet(DotNet version) {
    // Only an empty key of the chosen version is made; any other DotNet value leaves neither key.
    dotNet_.clear();
    const std::string ndp = "Software\\Microsoft\\NET Framework Setup\\NDP\\";
    if (version == DotNet::V4) dotNet_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, ndp + "v4"));
    if (version == DotNet::V35) dotNet_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE, ndp + "v3.5"));
}

void ScratchKit::InstallBrowserStandIn() {
    // An earlier registration is undone first; only the 64-bit view is written.
    browser_.clear();
    // Wine's shell finds URL handlers in the machine's classes only.
    browser_.push_back(std::make_unique<TempRegKey>(HKEY_LOCAL_MACHINE,
                                                    "Software\\Classes\\https\\shell\\open\\command", kView64));
    browser_.back()->SetString("", "\"" + BrowserExe() + "\" \"%1\"");
}

bool ScratchKit::StopWord() { return StopStandIns(wordExe_); }

void ScratchKit::RemoveInstalledPlaces() {
    // Removes the three places derived from folderName_: install folder, Start-menu folder and
    // uninstall key.
    RemoveTree(InstallDir());
    RemoveTree(StartMenuDir());
    RegDeleteTreeIn(HKEY_LOCAL_MACHINE, UninstallKey());
}

std::vector<std::string> WordBitsLines(const ScratchKit& kit) {
    // 32-bit Windows expects one line; otherwise the executable's path and its bitness.
    if (WindowsBits() == 32) return {"MSWord Bits: Assuming 32 bit"};
    const std::string kind =
        kit.WordBits() == 64 ? "Winword: (SCS_64BIT_BINARY) 64 bit" : "Winword: (SCS_32BIT_BINARY) 32 bit";
    return {"Winword.exe found at: " + FolderOf(kit.WordExe()) + "\\Winword.exe", kind};
}

std::string ProgramFilesLine() {
    // Only a 32-bit build on 64-bit Windows expects the "(x86)" folder.
    const bool x86OnX64 = kBuildBits == 32 && WindowsBits() == 64;
    return std::string("Program Files folder: ") + (x86OnX64 ? "C:\\Program Files (x86)" : "C:\\Program Files");
}

// ---- Running the setup ---------------------------------------------------------------

std::vector<drv::Box> AnswerBoxesUntilExit(drv::Process& process,
                                           const std::function<std::string(const drv::Box&)>& answer,
                                           const std::function<void()>& onPoll) {
    std::vector<drv::Box> boxes;
    DWORD start = GetTickCount();
    // The unsigned tick difference stays right across a GetTickCount wrap.
    while (process.Running() && GetTickCount() - start < kRunDeadlineMs) {
        // onPoll runs on every turn, before the look for a box.
        if (onPoll) onPoll();
        drv::Box box = drv::FindBox(process.Id());
        if (!box.window) {
            process.WaitExit(50);
            continue;
        }
        // Every box found is kept in order, so tests can check the last one.
        boxes.push_back(box);
        std::string button = answer ? answer(box) : std::string();
        // An empty answer picks the first button; with no buttons the empty label goes to
        // PressBoxButton.
        if (button.empty() && !box.buttons.empty()) button = box.buttons.front();
        // A failed press ends the loop rather than retrying the same box.
        if (!drv::PressBoxButton(box, button)) break;
    }
    return boxes;
}

bool SetupWindow::Find(DWORD processId) {
    form = drv::FindTopWindow(processId, "TMainSetupDlg");
    if (!form) return false;
    next = drv::FindChild(form, "Button", "Next");
    abort = drv::FindChild(form, "Button", "Abort");
    accept = drv::FindChild(form, "Button", "I Accept the terms of usage");
    languages = drv::FindChild(form, "ComboBox");
    memo = drv::FindChild(form, "Edit");
    // True only when all five controls are found; StartToAgreement keeps polling until then.
    return next && abort && accept && languages && memo;
}

bool StartToAgreement(const ScratchKit& kit, drv::Process& setup, SetupWindow& window) {
    // The agreement step counts as reached once the accept checkbox is shown.
    return setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()) &&
           drv::WaitFor([&] { return window.Find(setup.Id()) && drv::IsShown(window.accept); });
}

bool AcceptAndPressNext(const SetupWindow& window) {
    drv::Click(window.accept);
    // False when Next stays disabled after ticking; Next is then not pressed.
    if (!drv::WaitFor([&] { return drv::IsEnabled(window.next); })) return false;
    drv::Click(window.next);
    return true;
}

std::string KitNotice(const ScratchKit& kit, int number) {
    // The {Mail} placeholder of the message gets the support address.
    return Replaced(KitMessage(kit.MessagesFile(), number), "{Mail}", "support@veridane.example");
}

bool DropUninstallerLine(const ScratchKit& kit) {
    // Only this exact line, numbered 9 and ending in CRLF, is dropped; if it is absent the ini is
    // left untouched and false returned.
    const std::string line = "9=overwrite \"Uninstall.exe\" \"%AppData%\\" + kit.FolderName() + "\"\r\n";
    const std::string ini = ReadFileBytes(kit.IniPath());
    if (ini.find(line) == std::string::npos) return false;
    WriteFileBytes(kit.IniPath(), Replaced(ini, line, ""));
    return true;
}

std::vector<drv::Box> AcceptAndInstall(drv::Process& setup, SetupWindow& window, bool& ok) {
    ok = AcceptAndPressNext(window);
    if (!ok) return {};
    std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup);
    // ok is true only when Next was pressed and the setup exited with code 0; the boxes are
    // returned either way.
    ok = setup.WaitExit() && setup.ExitCode() == 0;
    return boxes;
}

// ---- Running the uninstaller ---------------------------------------------------------

bool UninstallWindow::Find(DWORD processId) {
    form = drv::FindTopWindow(processId, "TUnInstMainDlg");
    if (!form) return false;
    next = drv::FindChild(form, "Button", "Next");
    abort = drv::FindChild(form, "Button", "Abort");
    memo = drv::FindChild(form, "Edit");
    // True only when all three controls are found.
    return next && abort && memo;
}

bool StartToNext(const std::string& uninstallExe, drv::Process& uninstall, UninstallWindow& window) {
    // The uninstaller is started in its own folder and counts as ready once Next is enabled.
    return uninstall.Start(uninstallExe, "", ParentOf(uninstallExe)) &&
           drv::WaitFor([&] { return window.Find(uninstall.Id()) && drv::IsShown(window.form) &&
                                     drv::IsEnabled(window.next); });
}

bool NextUntilFinish(const UninstallWindow& window) {
    // Pressed once; the same button later reads Finish when the removal is done.
    drv::Click(window.next);
    return drv::WaitFor([&] { return drv::TextOf(window.next) == "Finish" && drv::IsEnabled(window.next); });
}

}  // namespace e2e

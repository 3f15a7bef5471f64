// The installation sequence of the setup window with its Start-menu folder, its Add/Remove
// Programs entry, the closing error notice and the welcome document opened in Word.
// KIT_SHARED_REGISTRY: writes the all-users Start menu and HKLM Uninstall keys.
#include "LibraryTestHelpers.h"
#include "Application.h"
#include "ForeignPlaces.h"
#include "Registry.h"
#include "frmMainSetup.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <sddl.h>
#include <tlhelp32.h>
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

namespace {

// Drives the setup window's installation through its whole sequence and through single steps, then
// checks the copied files, registrations, Start-menu shortcuts, uninstall registry values, message
// boxes and the order of the log lines. Each test gets a fresh fixture whose scratch folders and
// dialog fields are wired so that every path the dialog touches lies under the scratch directory,
// except the all-users Programs folder and the HKLM Uninstall key. Fixture programs stand in for
// external tools and leave files beside themselves recording their arguments, which the tests read
// back. Helpers close the shell windows and taskbar menus the installation opens, so the run never
// waits on a person.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Joined to the scratch WinDir in EverythingOn, so the 64-bit registration step finds the recorder
// fixture there.
const char kRegAsm64[] = "Microsoft.NET\\Framework64\\v4.0.30319\\regasm.exe";

// The target path of a shell link file, read back through the shell link object.
std::string LinkTarget(const std::string& linkFile) {
    // The sentinel strings returned below are not real paths, so a failed lookup shows up in the
    // EXPECT message instead of matching anything.
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return "<no shell link object>";
    std::string target = "<not loaded>";
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t wide[MAX_PATH] = {};
        // The link path is converted through the ANSI code page, because IPersistFile::Load takes
        // only a wide path; longer paths are cut at MAX_PATH.
        MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char path[MAX_PATH] = {};
            // If the link has no path, the zeroed buffer leaves the target as an empty string
            // rather than the "<not loaded>" sentinel.
            link->GetPath(path, MAX_PATH, nullptr, 0);
            target = path;
        }
        file->Release();
    }
    link->Release();
    return target;
}

// Collects the ids of all running processes whose image name matches case-insensitively; an empty
// set also results when the snapshot cannot be taken.
std::set<DWORD> ProcessIds(const std::string& exeName) {
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    if (Process32First(snapshot, &entry)) {
        do {
            if (SameText(entry.szExeFile, exeName)) ids.insert(entry.th32ProcessID);
        } while (Process32Next(snapshot, &entry));
    }
    CloseHandle(snapshot);
    return ids;
}

// Filled in by FindVisibleWindowOf: processId is the input, while title and window stay empty
// until a visible top-level window of that process is found.
struct ProcessWindow {
    DWORD processId;
    std::string title;
    HWND window;
};

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM param) {
    auto* wanted = reinterpret_cast<ProcessWindow*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Returning TRUE keeps EnumWindows going; the FALSE below stops it at the first visible
    // window, so only one window per process is reported.
    if (processId != wanted->processId || !IsWindowVisible(window)) return TRUE;
    char title[512] = {};
    GetWindowTextA(window, title, sizeof(title));
    wanted->title = title;
    wanted->window = window;
    return FALSE;
}

// The Explorer windows started since the ids given: their titles, and the processes ended.
std::vector<std::string> CloseNewExplorers(const std::set<DWORD>& before) {
    std::vector<std::string> titles;
    // Each process absent from the snapshot taken before the action counts as new and contributes
    // exactly one title, which is empty if no visible window appeared.
    for (DWORD id : ProcessIds("explorer.exe")) {
        if (before.count(id)) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        ProcessWindow found = {id, "", nullptr};
        // Polls up to 300 times at 100 ms, about 30 seconds, because the new shell process may
        // open its window some time after it starts.
        for (int i = 0; i < 300 && !found.window; ++i) {
            EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&found));
            if (!found.window) Sleep(100);
        }
        titles.push_back(found.title);
        // The window is asked to close first; the process is ended by force only if it is still
        // alive after 10 seconds.
        if (found.window) PostMessageA(found.window, WM_CLOSE, 0, 0);
        if (process) {
            if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
            // This second wait gives the forced termination up to 5 seconds to finish before the
            // handle is closed.
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    return titles;
}

// Wine's taskbar takes the minimise-all command for a click on its start button and holds
// the sender until its start menu closes; while this object lives, that menu is closed.
class TaskbarMenuCloser {
public:
    // thread_ is declared after stop_, so stop_ already holds false when the thread starts and
    // reads it.
    TaskbarMenuCloser() : thread_([this] { Run(); }) {}
    ~TaskbarMenuCloser() {
        stop_ = true;
        // Joining before the members go away is needed because the thread uses this object through
        // the captured this pointer, which is also why copying is deleted.
        thread_.join();
    }
    TaskbarMenuCloser(const TaskbarMenuCloser&) = delete;
    TaskbarMenuCloser& operator=(const TaskbarMenuCloser&) = delete;

private:
    struct Search {
        DWORD processId;
        HWND menu;
    };
    static BOOL CALLBACK FindMenu(HWND window, LPARAM param) {
        auto* search = reinterpret_cast<Search*>(param);
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        char className[32] = {};
        GetClassNameA(window, className, sizeof(className));
        // Only a visible window of class "#32768" owned by the taskbar's own process counts, so
        // menus of other programs are left alone.
        if (processId == search->processId && std::string(className) == "#32768" && IsWindowVisible(window)) {
            search->menu = window;
            return FALSE;
        }
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            // The search is reset on each pass, so a menu that was closed earlier or a taskbar
            // that has gone away leaves no stale handle behind.
            Search search = {0, nullptr};
            HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
            if (taskbar) GetWindowThreadProcessId(taskbar, &search.processId);
            if (search.processId) EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&search));
            // The menu is posted WM_CANCELMODE about every 50 ms for as long as the object lives,
            // so a menu opened at any point during the run is closed again.
            if (search.menu) PostMessageA(search.menu, WM_CANCELMODE, 0, 0);
            Sleep(50);
        }
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A key of HKLM, in the registry view of the kit, that allows everybody only to read it (and
// to change that), as a key made by another program with other rights; removed at the end.
class ReadOnlyKey {
public:
    ReadOnlyKey(HKEY root, const std::string& path) : root_(root), path_(path) {
        HKEY key = nullptr;
        // KEY_WOW64_32KEY keeps the key in the same registry view that the destructor opens and
        // deletes.
        if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        // made_ becomes true only when the restricted DACL has been applied, so a key that was
        // created but still writable counts as a failed setup.
        made_ = SetDacl(key, "D:P(A;;KR;;;WD)(A;;WD;;;WD)");
        RegCloseKey(key);
    }
    ~ReadOnlyKey() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root_, path_.c_str(), 0, WRITE_DAC | KEY_WOW64_32KEY, &key) == ERROR_SUCCESS) {
            // The key first gets a DACL granting everyone all access; it still allows WRITE_DAC,
            // and without full access the delete that follows could be refused.
            SetDacl(key, "D:P(A;;KA;;;WD)");
            RegCloseKey(key);
        }
        RegDeleteKeyExA(root_, path_.c_str(), KEY_WOW64_32KEY, 0);
    }
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;
    bool Made() const { return made_; }

private:
    // Converts an SDDL string to a security descriptor, sets it as the key's DACL and frees the
    // descriptor whether or not setting it succeeded.
    static bool SetDacl(HKEY key, const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
            return false;
        const bool set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
        LocalFree(descriptor);
        return set;
    }
    HKEY root_;
    std::string path_;
    bool made_ = false;
};

// Checks that lines occur in log as a subsequence: each line is searched only after the match of
// the one before it. For example, log {A,B,A} holds {A,A}, but {B,B} fails with missing set to B.
bool ContainsInOrder(const std::vector<std::string>& log, const std::vector<std::string>& lines, std::string& missing) {
    auto at = log.begin();
    for (const std::string& line : lines) {
        at = std::find(at, log.end(), line);
        if (at == log.end()) {
            missing = line;
            return false;
        }
        ++at;
    }
    return true;
}

class InstallationTest : public ::testing::Test {
protected:
    InstallationTest() {
        // Log errors are reported so that failures inside the dialog reach the log this test
        // reads; ShowMainForm is set to true here and put back in the destructor because
        // MinimiseAllRestoresOnlyAShownWindow clears it.
        ReportLogError = true;
        App().ShowMainForm = true;
        // Adding the process id keeps the Start-menu folder and Uninstall key of parallel or
        // aborted runs apart from this run's.
        folderName = "KitTest Setup " + std::to_string(GetCurrentProcessId());
        ForceDirectories(dir.File("log folder"));
        // The log lies in a folder whose name has a blank;
        // AFailedFileCommandShowsOneNoticeThenTheLogInTheExplorer relies on that to see whether
        // the path reaches the shell in one piece.
        dlg.LogFile = dir.File("log folder\\VeridanSetup.log");
        dlg.AppDataDir = dir.File("appdata");
        dlg.FolderName = folderName;
        dlg.DisplayName = "Veridane Test";
        // InstallDir equals %AppData%\<FolderName>, which is where the [FilesInst] copy commands
        // in EverythingOn put their files.
        dlg.InstallDir = dlg.AppDataDir + "\\" + folderName;
        ForceDirectories(dlg.InstallDir);
        dlg.UnZipFolder = dir.File("unzip folder");
        ForceDirectories(dlg.UnZipFolder);
        dlg.WinDir = dir.File("windows");
        dlg.RegAsm = "Microsoft.NET\\Framework\\v4.0.30319\\RegAsm.exe";
        dlg.RegAsm64 = kRegAsm64;
        dlg.WordBits = 64;
        dlg.ConfigFile = dir.File("VeridanSetup_Test.ini");  // deleted after reading, as without Zorvek
        dlg.ConfigFileBytes = "[Install]\r\nFolderName=" + folderName + "\r\n[Options]\r\nAddToStart=1\r\n";
        dlg.MessagesFile = dir.File("no messages.txt");
        dlg.Mail = "help@example.com";
        dlg.LoadMessages();
        dlg.FilesInst = new StringList;
        dlg.ELangsForInterface.AddItem("English", nullptr);
        dlg.ELangsForInterface.SetItemIndex(0);
        // Every optional step starts off, so each test turns on only the steps it checks.
        dlg.OptMinimizeAll = dlg.OptIGridNetControl = dlg.OptIGridWinControl = false;
        dlg.OptAddToStart = dlg.OptUnInstall = dlg.OptMsComCtl = false;

        // startMenu and uninstallKey are built the same way the log lines name them, so tests can
        // compare those lines with them directly.
        programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
        startMenu = programs + "\\" + folderName;
        uninstallKey = kUninstallKey + folderName;
    }
    ~InstallationTest() override {
        // Cleanup runs even when an assertion ended the test early, so shared all-users places
        // never keep a previous run's shortcuts or entry.
        RemoveTree(startMenu);
        Registry registry(HKEY_LOCAL_MACHINE);
        registry.DeleteKey(uninstallKey);
        App().ShowMainForm = true;
    }

    std::string ReadValue(const std::string& name) { return ReadValueOf(uninstallKey, name); }
    // Returns "<no key>" or "<no value>" instead of an empty string, so a missing entry can be
    // told apart from an empty value.
    static std::string ReadValueOf(const std::string& key, const std::string& name) {
        Registry registry(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKey(key, false)) return "<no key>";
        if (!registry.ValueExists(name)) return "<no value>";
        // NoModify and NoRepair are read as integers and turned into text, so the tests compare
        // them with "1" like every other value.
        if (name == "NoModify" || name == "NoRepair") return std::to_string(registry.ReadInteger(name));
        return registry.ReadString(name);
    }

    std::vector<std::string> Log() { return LogTexts(dlg.LogFile); }

    ScratchDir dir;
    TMainSetupDlg dlg;
    std::string folderName, programs, startMenu, uninstallKey;
};

TEST_F(InstallationTest, EverythingOn) {
    ASSERT_FALSE(programs.empty());
    const std::string& unzip = dlg.UnZipFolder;
    const std::string& install = dlg.InstallDir;
    // Each file's content is its own name, so a copied file that has the wrong source is caught by
    // its content.
    for (const char* name : {"a.txt", "Redadirediv.dotm", "English_Welcome.docx", "VrdTableControl.dll"})
        WriteFileBytes(unzip + "\\" + name, name);
    WriteFileBytes(unzip + "\\Vrd.ini", "[General]\r\nServer=local\r\n");
    WriteFileBytes(unzip + "\\Uninstall.exe", "uninstaller");
    // The COM server fixture stands in for the grid control; its registration is checked through
    // the ".registered" file that appears beside it.
    kittest::CopyFixture("comserver.dll", unzip + "\\iGrid.ocx");
    for (const char* name : {"a.txt", "Redadirediv.dotm", "English_Welcome.docx", "Vrd.ini", "VrdTableControl.dll",
                             "iGrid.ocx"})
        dlg.FilesInst->Add(std::to_string(dlg.FilesInst->Count() + 1) + "=copy \"" + name + "\" \"%AppData%\\" +
                           folderName + "\"");
    dlg.IGridNetControlFN = install + "\\VrdTableControl.dll";
    dlg.IGridWinControlFN = install + "\\iGrid.ocx";
    dlg.WelcomePath = unzip + "\\English_Welcome.docx";

    const std::string regAsm = dlg.WinDir + "\\" + kRegAsm64;
    ForceDirectories(ExtractFilePath(regAsm));
    // The recorder fixture takes the place of the registration tool at the 64-bit path, chosen
    // because WordBits is 64, and records its arguments in "<exe>.args.txt".
    kittest::CopyFixture("recorder.exe", regAsm);

    const std::string forms = dlg.AppDataDir + "\\Microsoft\\Forms";
    ForceDirectories(forms);
    // Three .exd files are made so that the cache step has something to delete; the log is
    // expected to count "3 file(s)".
    for (const char* name : {"MSForms.exd", "RefEdit.exd", "Other.exd"}) WriteFileBytes(forms + "\\" + name, "x");

    ForceDirectories(dir.File("drivers"));
    const std::string driver = dir.File("drivers\\sqliteodbc_w64.exe");
    kittest::CopyFixture("recorder.exe", driver);
    dlg.SQLiteODBCDriver = true;
    // With SQLiteSilent set, the installer is expected to get the single argument "/S".
    dlg.SQLiteSilent = true;
    dlg.SQLiteODBCDriver64 = driver;

    dlg.OptMinimizeAll = dlg.OptIGridNetControl = dlg.OptIGridWinControl = true;
    dlg.OptAddToStart = dlg.OptUnInstall = dlg.OptMsComCtl = true;

    MessageBoxRecorder boxes;
    {
        // The taskbar menu closer lives only during the run, and its scope ends before the checks
        // so its thread has been joined by then.
        TaskbarMenuCloser taskbarMenu;
        dlg.RunInstallation();
    }

    // Files
    for (const char* name : {"a.txt", "Redadirediv.dotm", "English_Welcome.docx", "VrdTableControl.dll"})
        EXPECT_EQ(ReadFileBytes(install + "\\" + name), name);
    EXPECT_EQ(ReadFileBytes(install + "\\VeridanSetup.ini"), dlg.ConfigFileBytes);
    EXPECT_EQ(ReadFileBytes(install + "\\Uninstall.exe"), "uninstaller");
    // FileCommandsFlag stays false when every [FilesInst] command succeeded.
    EXPECT_FALSE(dlg.FileCommandsFlag);

    // Registrations
    EXPECT_EQ(FileLines(regAsm + ".args.txt"),
              std::vector<std::string>{"/tlb /codebase \"" + install + "\\VrdTableControl.dll\""});
    EXPECT_TRUE(PathExists(install + "\\iGrid.ocx.registered"));

    // Product settings, control cache, driver
    std::string vrdIni = ReadFileBytes(install + "\\Vrd.ini");
    // rfind with position 0 tests whether the text starts with the given string: the original
    // settings must stay at the top, with the language section added after them.
    EXPECT_EQ(vrdIni.rfind("[General]\r\nServer=local\r\n", 0), 0u) << vrdIni;
    EXPECT_NE(vrdIni.find("[Languages]\r\nInterface=English"), std::string::npos) << vrdIni;
    EXPECT_EQ(CountFiles(forms + "\\*.exd"), 0);
    EXPECT_EQ(FileLines(driver + ".args.txt"), std::vector<std::string>{"/S"});
    // The driver step's own box is the only one expected; the closing notice must not appear in a
    // run where nothing failed.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Installing SQLite ODBC Driver\r64 bits");

    // Start menu
    EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\Welcome.lnk"), install + "\\English_Welcome.docx"))
        << LinkTarget(startMenu + "\\Welcome.lnk");
    EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\Redadirediv.lnk"), install + "\\Redadirediv.dotm"))
        << LinkTarget(startMenu + "\\Redadirediv.lnk");
    EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\UnInstall.lnk"), install + "\\UnInstall.exe"))
        << LinkTarget(startMenu + "\\UnInstall.lnk");

    // Add/Remove Programs
    EXPECT_EQ(ReadValue("DisplayName"), "Veridane Test");
    EXPECT_EQ(ReadValue("UninstallString"), "\"" + install + "\\Uninstall.exe\"");
    EXPECT_EQ(ReadValue("NoModify"), "1");
    EXPECT_EQ(ReadValue("NoRepair"), "1");

    // The steps in their order
    std::vector<std::string> log = Log();
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"Minimizing all apps...", "  Restore this window", "Executing inifile [FilesInst] commands (6)...",
         "  VeridanSetup.ini Copied (not in [FilesInst]): " + dlg.ConfigFile + " to " + install + "\\VeridanSetup.ini",
         "  Uninstall.exe Copied (not in [FilesInst]): " + unzip + "\\Uninstall.exe to " + install + "\\Uninstall.exe",
         "Register .Net Dll: " + install + "\\VrdTableControl.dll",
         "Executing: " + regAsm + " /tlb /codebase \"" + install + "\\VrdTableControl.dll\"",
         "Register iGrid: iGrid.ocx", "  regsvr32 " + install + "\\iGrid.ocx", "  iGrid successfully registered",
         "Updating Inifile: " + install + "\\Vrd.ini", "Adding Shortcuts to the Start button: " + startMenu,
         "Add Remove Programs: " + uninstallKey, "Unregister mscomctl.ocx", "Register mscomctl.ocx",
         "Deleting Files: " + forms + "\\*.exd", "  Deleting 3 File(s)...", "  3 file(s) deleted",
         "SQLite ODBC Driver not found, selecting type by Office Bits: 64",
         "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "Installing SQLite ODBC Driver(Silent=Yes): " + driver + "...",
         "SQLite ODBC Driver installed Successfully, Exit-Code: 0"},
        missing))
        << "missing or out of order: " << missing;
    // The last line must be the driver's success line; an error notice logged after it would fail
    // this check.
    EXPECT_EQ(log.back(), "SQLite ODBC Driver installed Successfully, Exit-Code: 0") << "no closing notice";
    // Each log line is checked on its own, so the failure message names the exact line that
    // mentions an exception.
    for (const std::string& line : log) EXPECT_EQ(line.find("Exception"), std::string::npos) << line;

    // The welcome document, opened in the Word that the check found
    ForceDirectories(dir.File("word"));
    const std::string word = dir.File("word\\winword.exe");
    // The waiter fixture writes "<exe>.ready" and its arguments, then stays running until a
    // "<exe>.stop" file appears.
    kittest::CopyFixture("waiter.exe", word);
    dlg.WordExePath = word;
    std::set<DWORD> wordsBefore = ProcessIds("winword.exe");
    dlg.OpenWelcomeFile();
    ASSERT_TRUE(kittest::WaitForFile(word + ".ready"));
    // The welcome path is expected as one quoted argument, so a blank in the scratch path cannot
    // split it.
    EXPECT_EQ(FileLines(word + ".args.txt"), std::vector<std::string>{"\"" + dlg.WelcomePath + "\""});
    for (DWORD id : ProcessIds("winword.exe")) {
        if (wordsBefore.count(id)) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        // The stop file releases the waiter; it is ended by force only if it has not exited within
        // 15 seconds.
        WriteFileBytes(word + ".stop", "stop");
        if (process && WaitForSingleObject(process, 15000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
        if (process) CloseHandle(process);
    }
}

// With every option off, the log must hold exactly these lines: the file commands with the two
// extra copies, the settings update, the cache deletion and the driver check.
TEST_F(InstallationTest, EverythingOffRunsTheFourAlwaysSteps) {
    WriteFileBytes(dlg.UnZipFolder + "\\Uninstall.exe", "uninstaller");
    MessageBoxRecorder boxes;
    dlg.RunInstallation();
    const std::string& install = dlg.InstallDir;
    EXPECT_EQ(Log(),
              (std::vector<std::string>{
                  "Executing inifile [FilesInst] commands (0)...",
                  "  VeridanSetup.ini Copied (not in [FilesInst]): " + dlg.ConfigFile + " to " + install +
                      "\\VeridanSetup.ini",
                  "  Uninstall.exe Copied (not in [FilesInst]): " + dlg.UnZipFolder + "\\Uninstall.exe to " + install +
                      "\\Uninstall.exe",
                  "Updating Inifile: " + install + "\\Vrd.ini", "  File not found: " + install + "\\Vrd.ini",
                  "Deleting Files: " + dlg.AppDataDir + "\\Microsoft\\Forms\\*.exd", "  Folder not found",
                  "[SQLite] SQLiteODBCDriver disabled in ini"}));
    // No box appears here because no step failed and the driver flag is clear.
    EXPECT_TRUE(boxes.Boxes().empty()) << "a clear flag shows no box";
    EXPECT_FALSE(PathExists(startMenu));
    EXPECT_EQ(ReadValue("DisplayName"), "<no key>");
    // The configuration reaches the install folder without the developer switch.
    EXPECT_EQ(ReadFileBytes(install + "\\VeridanSetup.ini"), dlg.ConfigFileBytes);
}

// A configuration file of 0 bytes is read with every default and reaches the install folder
// as an empty "VeridanSetup.ini"; nothing failed, so no notice comes.
TEST_F(InstallationTest, AnEmptyConfigurationFileInstallsAnEmptyCopyWithoutANotice) {
    // A zero-byte file is written, replacing the configuration bytes the fixture set up.
    WriteFileBytes(dlg.ConfigFile, "");
    // These lists are created before ReadInifile, which fills them while reading.
    dlg.UpdateFiles = new StringList;
    dlg.LanguagesScript = new StringList;
    dlg.LanguagesInterface = new StringList;
    // ReadInifile may change the folder name and unzip folder from the file's defaults, so they
    // are set back below before the run.
    ASSERT_TRUE(dlg.ReadInifile());
    ASSERT_FALSE(PathExists(dlg.ConfigFile)) << "deleted after the reading";
    // Back to the test's folders, with the steps that reach beyond them off.
    dlg.FolderName = folderName;
    dlg.UnZipFolder = dir.File("unzip folder");
    dlg.OptMinimizeAll = dlg.OptIGridNetControl = dlg.OptIGridWinControl = false;
    dlg.OptAddToStart = dlg.OptUnInstall = dlg.OptMsComCtl = false;
    WriteFileBytes(dlg.UnZipFolder + "\\Uninstall.exe", "uninstaller");
    // Deleting the log lets log[0] be the file-command header and log[1] the configuration copy
    // checked below.
    DeleteFileA(dlg.LogFile.c_str());
    MessageBoxRecorder boxes;
    dlg.RunInstallation();

    const std::string copy = dlg.InstallDir + "\\VeridanSetup.ini";
    EXPECT_TRUE(PathExists(copy));
    EXPECT_EQ(ReadFileBytes(copy), "");
    EXPECT_FALSE(dlg.FileCommandsFlag);
    // gtest builds the message only when the check fails, which is when the list is not empty, so
    // front() is called only on an existing box.
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text;
    std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "  VeridanSetup.ini Copied (not in [FilesInst]): " + dlg.ConfigFile + " to " + copy);
}

TEST_F(InstallationTest, AFailedFileCommandShowsOneNoticeThenTheLogInTheExplorer) {
    // missing.txt does not exist in the unzip folder, so this command fails and sets off the
    // closing notice.
    dlg.FilesInst->Add("1=copy \"missing.txt\" \"%AppData%\"");
    // The snapshot is taken before the run, so the shell process the notice starts can be told
    // apart from ones already running.
    std::set<DWORD> explorersBefore = ProcessIds("explorer.exe");
    MessageBoxRecorder boxes;
    dlg.RunInstallation();
    std::vector<std::string> explorers = CloseNewExplorers(explorersBefore);

    const std::string notice = "One or more files were not copied successfully, please send log file to mail: "
                               "help@example.com";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, notice);
    EXPECT_EQ(boxes.Boxes()[0].type, MsgDlgType::Error);
    EXPECT_EQ(Log().back(), "ErrorDlg(): " + notice);
    // The Explorer shows the log's folder, whose name holds a blank: the path reached it whole.
    EXPECT_EQ(explorers, std::vector<std::string>{"log folder"});
}

// The same notice text as in the test above, shared by the parameterised cases below.
const char kNotice[] = "One or more files were not copied successfully, please send log file to mail: help@example.com";

// A failure that only the log tells ends the installation with the closing notice; one that a
// box of its own has shown gets no second box. Both end the run with exit code 1.
struct StepFailureCase {
    // Used as the test-name suffix in INSTANTIATE_TEST_SUITE_P, so each name must be unique and
    // made only of letters, digits and underscores.
    const char* name;
    void (*prepare)(TMainSetupDlg& dlg, const ScratchDir& dir);
    const char* linePrefix;            // the failure's line, up to its path; nullptr: none
    std::vector<std::string> boxes;    // every box, in order
    // Compared with dlg.ExitCode after the run.
    int exitCode;
};

// Each case's boxes are listed in order: kNotice as the last box means the closing notice, while a
// step's own failure box in last place means no notice.
const StepFailureCase kStepFailureCases[] = {
    {"NothingFails", [](TMainSetupDlg&, const ScratchDir&) {}, nullptr, {}, ExitCancelled},
    {"ControlFileMissing",
     [](TMainSetupDlg& dlg, const ScratchDir& dir) {
         dlg.OptIGridWinControl = true;
         // The control file is never written, so the registration step logs a missing file.
         dlg.IGridWinControlFN = dir.File("missing.ocx");
     },
     "  File not found: ", {kNotice}, ExitFailed},
    {"RegAsmMissing",
     [](TMainSetupDlg& dlg, const ScratchDir& dir) {
         dlg.OptIGridNetControl = true;
         // The assembly exists but the scratch WinDir holds no registration tool, so the tool's
         // absence is the failure.
         dlg.IGridNetControlFN = dir.File("VrdTableControl.dll");
         WriteFileBytes(dlg.IGridNetControlFN, "assembly");
     },
     "RegAsm.exe not found: ", {kNotice}, ExitFailed},
    {"DriverInstallerMissing",
     [](TMainSetupDlg& dlg, const ScratchDir& dir) {
         dlg.SQLiteODBCDriver = true;
         // The installer path is set but no file is put there.
         dlg.SQLiteODBCDriver64 = dir.File("sqliteodbc_w64.exe");
     },
     "SQLite ODBC Driver: Installation file not found: ", {"Installing SQLite ODBC Driver\r64 bits", kNotice},
     ExitFailed},
    {"DriverEndsWith1",
     [](TMainSetupDlg& dlg, const ScratchDir& dir) {
         dlg.SQLiteODBCDriver = true;
         dlg.SQLiteODBCDriver64 = dir.File("sqliteodbc_w64.exe");
         kittest::CopyFixture("recorder.exe", dlg.SQLiteODBCDriver64);
         // This file beside the recorder fixture sets the exit code of 1 that the expected log
         // line reports.
         WriteFileBytes(dir.File("sqliteodbc_w64.exitcode"), "1");
     },
     "SQLite ODBC Driver not installed Successfully, Exit-Code: 1",
     {"Installing SQLite ODBC Driver\r64 bits", "SQLite ODBC Driver was not installed successfully"}, ExitFailed},
};

class StepFailureNotice : public InstallationTest, public ::testing::WithParamInterface<StepFailureCase> {};

TEST_P(StepFailureNotice, OnlyAFailureToldNowhereElseEndsWithTheNotice) {
    const StepFailureCase& c = GetParam();
    WriteFileBytes(dlg.UnZipFolder + "\\Uninstall.exe", "uninstaller");
    c.prepare(dlg, dir);
    std::set<DWORD> explorersBefore = ProcessIds("explorer.exe");
    MessageBoxRecorder boxes;
    dlg.RunInstallation();
    // The shell processes are closed right after the run, before the checks, so none stays open
    // when an EXPECT fails.
    std::vector<std::string> explorers = CloseNewExplorers(explorersBefore);

    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(dlg.ExitCode, c.exitCode);
    // The notice counts as shown only when kNotice is the last box; only that case expects exactly
    // one new shell window, the one showing the log.
    const bool notice = !c.boxes.empty() && c.boxes.back() == kNotice;
    EXPECT_EQ(explorers.size(), notice ? 1u : 0u) << "the log shown in the Explorer";
    std::vector<std::string> log = Log();
    if (c.linePrefix) {
        // rfind(prefix, 0) == 0 tests whether the line starts with the prefix; only the start is
        // checked because the rest holds a scratch path.
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [&c](const std::string& line) { return line.rfind(c.linePrefix, 0) == 0; }),
                  log.end())
            << c.linePrefix;
    }
    if (notice) {
        // The notice must be the last thing logged, after the failure line.
        EXPECT_EQ(log.back(), std::string("ErrorDlg(): ") + kNotice);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepFailureNotice, ::testing::ValuesIn(kStepFailureCases),
                         [](const ::testing::TestParamInfo<StepFailureCase>& info) {
                             // The case name becomes the suffix of the test name, as in
                             // Steps/StepFailureNotice.NothingFails/0.
                             return std::string(info.param.name);
                         });

// A file in the Start-menu folder's place: no shortcut can be saved. Each is logged with the
// system's reason, and the run fails.
TEST_F(InstallationTest, ShortcutsThatCannotBeMadeFailTheStep) {
    ASSERT_FALSE(programs.empty());
    // A file with the folder's name blocks creating the folder, so saving every shortcut fails.
    WriteFileBytes(startMenu, "a file in the folder's place");
    struct RemoveFile {
        std::string path;
        // The destructor removes the file even when an ASSERT ends the test early.
        ~RemoveFile() { DeleteFileA(path.c_str()); }
    } removeFile{startMenu};
    dlg.WelcomePath = dlg.UnZipFolder + "\\English_Welcome.docx";
    dlg.CreateDirInStartup();

    std::vector<std::string> log = Log();
    // Seven lines: the header, then for each of the three shortcuts a failure line and a reason
    // line.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "Adding Shortcuts to the Start button: " + startMenu);
    const char* const targets[] = {"English_Welcome.docx", "Redadirediv.dotm", "UnInstall.exe"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[1 + 2 * i], std::string("    Unable to create Shortcut for: ") + targets[i]);
        // Only the "  -> " start is checked, since the reason text comes from the system.
        EXPECT_EQ(log[2 + 2 * i].rfind("  -> ", 0), 0u) << log[2 + 2 * i];
    }
    // The blocking file must be left untouched by the failed step.
    EXPECT_EQ(ReadFileBytes(startMenu), "a file in the folder's place");
    EXPECT_EQ(dlg.ExitCode, ExitFailed);
    EXPECT_TRUE(dlg.StepFailed) << "the closing notice";
}

// An entry key that cannot be opened for writing (here: another program's key of that name
// that allows only reading) is logged with the system's reason, and the run fails.
TEST_F(InstallationTest, AnEntryKeyThatCannotBeOpenedIsLoggedAndFailsTheStep) {
    // The key is created, with reading allowed only, before the step runs, so the step finds an
    // existing key it cannot write.
    ReadOnlyKey readOnly(HKEY_LOCAL_MACHINE, uninstallKey);
    // Without the restricted key the test would prove nothing, so it stops here.
    ASSERT_TRUE(readOnly.Made());
    dlg.AddToAddRemovePrograms();

    EXPECT_EQ(Log(), (std::vector<std::string>{"Add Remove Programs: " + uninstallKey,
                                               "  Unable to open key: HKEY_LOCAL_MACHINE\\" + uninstallKey,
                                               "  -> " + SystemErrorText(ERROR_ACCESS_DENIED)}));
    // Opened with read access only, which the restricted DACL still allows.
    Registry reader(HKEY_LOCAL_MACHINE, KEY_READ);
    ASSERT_TRUE(reader.OpenKey(uninstallKey, false));
    // The step must not have written any value into the key it could not open.
    EXPECT_FALSE(reader.ValueExists("DisplayName"));
    EXPECT_EQ(dlg.ExitCode, ExitFailed);
    EXPECT_TRUE(dlg.StepFailed) << "the closing notice";
}

// An installation without a failure neither fails the run nor asks for the notice.
TEST_F(InstallationTest, WrittenShortcutsAndEntryAreNoFailure) {
    ASSERT_FALSE(programs.empty());
    dlg.CreateDirInStartup();
    dlg.AddToAddRemovePrograms();
    // ExitCancelled is the code left by a run in which no step failed, the same as in the
    // NothingFails case.
    EXPECT_EQ(dlg.ExitCode, ExitCancelled);
    EXPECT_FALSE(dlg.StepFailed);
}

TEST_F(InstallationTest, ASecondInstallationFindsTheFolderAndOverwritesTheValues) {
    ASSERT_FALSE(programs.empty());
    dlg.CreateDirInStartup();
    dlg.AddToAddRemovePrograms();
    // A file the user left behind, which must still be there after the second install.
    WriteFileBytes(startMenu + "\\Notes.txt", "left by the user");

    dlg.DisplayName = "Veridane Test 2";
    dlg.InstallDir = dir.File("second");
    dlg.WelcomePath = dir.File("unzip folder\\Hebrew_Welcome.docx");
    dlg.CreateDirInStartup();
    dlg.AddToAddRemovePrograms();

    std::vector<std::string> log = Log();
    // "Folder exists" must appear once, in the second run only, since the first run created the
    // folder.
    EXPECT_EQ(std::count(log.begin(), log.end(), "  Folder exists: " + startMenu), 1);
    // The header must be the last line, so no error lines follow the overwrite.
    EXPECT_EQ(log.back(), "Add Remove Programs: " + uninstallKey);
    EXPECT_EQ(ReadValue("DisplayName"), "Veridane Test 2");
    EXPECT_EQ(ReadValue("UninstallString"), "\"" + dir.File("second") + "\\Uninstall.exe\"");
    EXPECT_EQ(ReadValue("NoModify"), "1");
    EXPECT_EQ(ReadValue("NoRepair"), "1");
    EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\UnInstall.lnk"), dir.File("second") + "\\UnInstall.exe"));
    EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\Welcome.lnk"), dir.File("second") + "\\Hebrew_Welcome.docx"));
    // The existing folder is reused, not emptied, so the user's file stays.
    EXPECT_TRUE(PathExists(startMenu + "\\Notes.txt"));
}

// The welcome shortcut needs a welcome path of more than three characters.
TEST_F(InstallationTest, WelcomeShortcutOnlyForAPathOfMoreThanThreeCharacters) {
    ASSERT_FALSE(programs.empty());
    const struct {
        const char* welcomePath;
        bool made;
    } cases[] = {{"", false}, {"C:", false}, {"C:\\", false}, {"C:\\W", true}};
    for (const auto& c : cases) {
        // The folder and log are cleared for each case so each one is checked on its own.
        RemoveTree(startMenu);
        DeleteFileA(dlg.LogFile.c_str());
        dlg.WelcomePath = c.welcomePath;
        dlg.CreateDirInStartup();
        // The header must be the only line for every case, so a short path is skipped without any
        // log line.
        EXPECT_EQ(Log(), std::vector<std::string>{"Adding Shortcuts to the Start button: " + startMenu})
            << "'" << c.welcomePath << "'";
        EXPECT_EQ(PathExists(startMenu + "\\Welcome.lnk"), c.made) << "'" << c.welcomePath << "'";
        if (c.made) {
            // The shortcut points to the welcome file's name inside InstallDir, here "W", not to
            // the path that was given.
            EXPECT_TRUE(SameText(LinkTarget(startMenu + "\\Welcome.lnk"), dlg.InstallDir + "\\W"));
        }
        EXPECT_TRUE(PathExists(startMenu + "\\Redadirediv.lnk")) << "'" << c.welcomePath << "'";
        EXPECT_TRUE(PathExists(startMenu + "\\UnInstall.lnk")) << "'" << c.welcomePath << "'";
    }
}

TEST_F(InstallationTest, AnEmptyFolderNameWritesNeitherIntoTheProgramsFolderNorTheUninstallKey) {
    ASSERT_FALSE(programs.empty());
    const char* const links[] = {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"};
    const char* const values[] = {"DisplayName", "UninstallString", "NoModify", "NoRepair"};
    // These preconditions ensure nothing is there beforehand, so a link or value found afterwards
    // would have come from this run.
    for (const char* link : links) ASSERT_FALSE(PathExists(programs + "\\" + link)) << link;
    auto uninstallKeyValue = [](const char* name) {
        Registry registry(HKEY_LOCAL_MACHINE);
        // Values are looked for on the Uninstall root key itself, where an empty name would have
        // put them.
        return registry.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false) &&
               registry.ValueExists(name);
    };
    for (const char* value : values) ASSERT_FALSE(uninstallKeyValue(value)) << value;

    dlg.FolderName.clear();
    dlg.WelcomePath = dlg.UnZipFolder + "\\English_Welcome.docx";
    dlg.CreateDirInStartup();
    dlg.AddToAddRemovePrograms();

    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "Adding Shortcuts to the Start button: " + programs + "\\",
                         "  Start-Menu folder not created: FolderName \"\" is not a plain folder name",
                         "Add Remove Programs: " + std::string(kUninstallKey),
                         "  Add/Remove Programs entry not written: FolderName \"\" is not a plain folder name"}));
    for (const char* link : links) EXPECT_FALSE(PathExists(programs + "\\" + link)) << link;
    for (const char* value : values) EXPECT_FALSE(uninstallKeyValue(value)) << value;
}

// A name such as "\", ".." or "..\Programs" would put the shortcuts into folders of other
// products and the values onto the Uninstall key itself, or make keys beside the entries.
TEST_F(InstallationTest, ANameThatIsNotOneFolderWritesNowhere) {
    ASSERT_FALSE(programs.empty());
    dlg.WelcomePath = dlg.UnZipFolder + "\\English_Welcome.docx";
    for (const FolderNameCase& c : FolderNameCases()) {
        // Only names flagged as not plain are used here; the plain ones are checked in the next
        // test.
        if (c.plain) continue;
        SCOPED_TRACE("FolderName \"" + c.name + "\"");
        // Made before the calls, so Changes() can report anything that appeared outside the test's
        // own places.
        ForeignPlaces foreign;
        // The log is cleared for each name, so the expected list holds only that name's four
        // lines.
        DeleteFileA(dlg.LogFile.c_str());
        dlg.FolderName = c.name;
        dlg.CreateDirInStartup();
        dlg.AddToAddRemovePrograms();

        const std::string refusal = "FolderName \"" + c.name + "\" is not a plain folder name";
        EXPECT_EQ(Log(), (std::vector<std::string>{
                             "Adding Shortcuts to the Start button: " + programs + "\\" + c.name,
                             "  Start-Menu folder not created: " + refusal,
                             "Add Remove Programs: " + std::string(kUninstallKey) + c.name,
                             "  Add/Remove Programs entry not written: " + refusal}));
        EXPECT_EQ(foreign.Changes(), std::vector<std::string>());
    }
}

TEST_F(InstallationTest, PlainNamesWithBlanksDotsAndAccentsGetFolderShortcutsAndEntry) {
    ASSERT_FALSE(programs.empty());
    dlg.WelcomePath = dlg.UnZipFolder + "\\English_Welcome.docx";
    for (const FolderNameCase& c : FolderNameCases()) {
        if (!c.plain) continue;
        SCOPED_TRACE("FolderName \"" + c.name + "\"");
        const std::string folder = programs + "\\" + c.name;
        const std::string key = kUninstallKey + c.name;
        // Leftovers from an earlier run are removed first, so what is found afterwards comes from
        // this run.
        RemoveTree(folder);
        Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
        ForeignPlaces foreign;
        DeleteFileA(dlg.LogFile.c_str());
        dlg.FolderName = c.name;
        // InstallDir follows the name, so the shortcut targets and the uninstall string contain
        // it.
        dlg.InstallDir = dlg.AppDataDir + "\\" + c.name;
        dlg.CreateDirInStartup();
        dlg.AddToAddRemovePrograms();

        EXPECT_EQ(Log(), (std::vector<std::string>{"Adding Shortcuts to the Start button: " + folder,
                                                   "Add Remove Programs: " + key}));
        EXPECT_TRUE(SameText(LinkTarget(folder + "\\Welcome.lnk"), dlg.InstallDir + "\\English_Welcome.docx"))
            << LinkTarget(folder + "\\Welcome.lnk");
        EXPECT_TRUE(SameText(LinkTarget(folder + "\\Redadirediv.lnk"), dlg.InstallDir + "\\Redadirediv.dotm"))
            << LinkTarget(folder + "\\Redadirediv.lnk");
        EXPECT_TRUE(SameText(LinkTarget(folder + "\\UnInstall.lnk"), dlg.InstallDir + "\\UnInstall.exe"))
            << LinkTarget(folder + "\\UnInstall.lnk");
        EXPECT_EQ(ReadValueOf(key, "DisplayName"), "Veridane Test");
        EXPECT_EQ(ReadValueOf(key, "UninstallString"), "\"" + dlg.InstallDir + "\\Uninstall.exe\"");
        EXPECT_EQ(ReadValueOf(key, "NoModify"), "1");
        EXPECT_EQ(ReadValueOf(key, "NoRepair"), "1");

        // The test's own folder and key are removed before Changes() is read, so the check sees
        // nothing but unintended writes.
        RemoveTree(folder);
        Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
        EXPECT_EQ(foreign.Changes(), std::vector<std::string>());
    }
}

// Add/Remove Programs starts the value as a command line, CreateProcess without a program
// name: unquoted, the blank in "<AppData>\<first word> Add-in\Uninstall.exe" would start
// "<AppData>\<first word>.exe" first, a program that whoever can write AppData may put there.
TEST_F(InstallationTest, TheUninstallStringStartsTheUninstallerAndNothingAtItsFirstBlank) {
    const std::string firstWord = "KitArp" + std::to_string(GetCurrentProcessId());
    // The real AppData folder is used here, unlike the scratch folders of the other tests.
    dlg.AppDataDir = GetEnvVar("AppData");
    dlg.FolderName = firstWord + " Add-in";
    dlg.InstallDir = dlg.AppDataDir + "\\" + dlg.FolderName;
    const std::string key = kUninstallKey + dlg.FolderName;
    const std::string uninstaller = dlg.InstallDir + "\\Uninstall.exe";
    // A recorder at the path up to the first blank: if the command line were split at the blank,
    // this program would run.
    const std::string planted = dlg.AppDataDir + "\\" + firstWord + ".exe";
    struct Cleanup {
        std::string installDir, key, planted;
        ~Cleanup() {
            RemoveTree(installDir);
            Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
            // The fixture itself and each record file it may have written are removed, whichever
            // of them exist.
            for (const char* record : {"", ".cmdline.txt", ".show.txt", ".cwd.txt", ".args.txt"})
                DeleteFileA((planted + record).c_str());
        }
    } cleanup{dlg.InstallDir, key, planted};
    ASSERT_TRUE(ForceDirectories(dlg.InstallDir));
    kittest::CopyFixture("recorder.exe", uninstaller);
    kittest::CopyFixture("recorder.exe", planted);

    dlg.AddToAddRemovePrograms();
    const std::string value = ReadValueOf(key, "UninstallString");
    EXPECT_EQ(value, "\"" + uninstaller + "\"");

    // CreateProcessA may write into its command-line buffer, so it gets a copy of the value in a
    // std::string.
    std::string commandLine = value;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // With no program name, CreateProcessA takes the program from the command line, the way the
    // uninstall entry is used.
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &started))
        << value << ": error " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    // The uninstaller must have run exactly once, with the whole value as its command line.
    EXPECT_EQ(kittest::RecorderRuns(uninstaller).commandLines, std::vector<std::string>{value});
    EXPECT_FALSE(PathExists(planted + ".args.txt")) << "the program at the path's first blank ran";
}

TEST_F(InstallationTest, MinimiseAllRestoresOnlyAShownWindow) {
    // The closer keeps the taskbar menu from blocking the dialog while it minimises all windows.
    TaskbarMenuCloser taskbarMenu;
    App().ShowMainForm = false;
    // With the main form not shown, only the header is logged and there is no restore line.
    dlg.MinimizeAllApps();
    EXPECT_EQ(Log(), std::vector<std::string>{"Minimizing all apps..."});

    App().ShowMainForm = true;
    dlg.MinimizeAllApps();
    // The log is not cleared between the calls, so the first call's header is still there,
    // followed by the second call's two lines.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Minimizing all apps...", "Minimizing all apps...",
                                               "  Restore this window"}));
}

}  // namespace

#pragma once
// The end-to-end tests' world: a scratch copy of the sample kit with the built programs and
// the stand-ins in place, and a machine that looks like a user's (Word 2016, .NET 4, Word's
// user folders) for the length of one test. Everything it adds is removed at the end.
#include "TestSupport.h"
#include "WinDriver.h"
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// ---- Registry, in an explicit view ---------------------------------------------------
// The kit reads HKLM in the 32-bit view; the shell of the 64-bit build looks for App Paths
// in the 64-bit view. HKCU\Software is one in both.
constexpr REGSAM kView32 = KEY_WOW64_32KEY;
constexpr REGSAM kView64 = KEY_WOW64_64KEY;

bool RegKeyExists(HKEY root, const std::string& path, REGSAM view = kView32);
// Empty when the key or the value is missing.
std::string RegString(HKEY root, const std::string& path, const std::string& name, REGSAM view = kView32);
// -1 when the key or the value is missing or no DWORD.
long long RegDword(HKEY root, const std::string& path, const std::string& name, REGSAM view = kView32);
bool RegDeleteTreeIn(HKEY root, const std::string& path, REGSAM view = kView32);

// A registry key that exists for the length of a test. At the end it removes the keys it
// had to create; in a key that was there before it puts back the values it changed.
class TempRegKey {
public:
    TempRegKey(HKEY root, const std::string& path, REGSAM view = kView32);
    ~TempRegKey();
    TempRegKey(const TempRegKey&) = delete;
    TempRegKey& operator=(const TempRegKey&) = delete;
    void SetString(const std::string& name, const std::string& value);   // "" = default value
    void SetDword(const std::string& name, DWORD value);

private:
    void SetValue(const std::string& name, DWORD type, const void* data, DWORD size);
    HKEY root_;
    std::string path_;
    REGSAM view_;
    struct Saved {
        std::string name;
        bool existed = false;
        DWORD type = 0;
        std::string data;
    };
    std::string createdTop_;          // topmost key this object created, empty when none
    std::vector<Saved> saved_;        // values as they were before the first change
};

// Documents of that extension open in the program given while the object lives, under the
// program id given. The shell reads the machine's classes, in the registry view of the
// program that asks, so both views get them; they are put back in the opposite order, in
// case the two views are one (32-bit Windows).
class DocumentAssociation {
public:
    DocumentAssociation(const std::string& extension, const std::string& program, const std::string& progId);
    ~DocumentAssociation();
    DocumentAssociation(const DocumentAssociation&) = delete;
    DocumentAssociation& operator=(const DocumentAssociation&) = delete;

private:
    std::vector<std::unique_ptr<TempRegKey>> keys_;
};

// ---- Places of the machine -----------------------------------------------------------
std::string AppDataDir();
std::string CommonProgramsDir();      // the all-users Start-menu programs folder
std::string WindowsDir();
std::string UninstallKeyPath(const std::string& folderName);
// The target path of a shell link, empty when it cannot be read.
using drv::ShortcutTarget;
// The ids of running processes with that file name (compared without regard to case).
std::vector<DWORD> ProcessIds(const std::string& exeName);
std::string ProcessImagePath(DWORD processId);
// Ends the process at once and waits until it has gone.
void KillProcess(DWORD processId);
// The Explorer processes started while the object lives, such as the one in which the
// setup's closing error notice shows the log. Close, or the object's end, ends them.
class NewExplorers {
public:
    NewExplorers();
    ~NewExplorers();
    NewExplorers(const NewExplorers&) = delete;
    NewExplorers& operator=(const NewExplorers&) = delete;
    void Close();

private:
    std::vector<DWORD> before_;
};
// Tells every stand-in (waiter) started from that path to stop, through its stop file, waits
// up to timeoutMs for them, then kills what still runs. True when all stopped by themselves.
bool StopStandIns(const std::string& exePath, DWORD timeoutMs = drv::kDeadlineMs);
std::string Lowered(const std::string& text);
bool FileHere(const std::string& path);     // a file, not a folder
bool FolderHere(const std::string& path);
// The files lying directly in a folder, as the file search reports them; subfolders are
// left out. Empty when the folder cannot be read.
std::vector<WIN32_FIND_DATAA> FilesIn(const std::string& folder);
// Index of the first line equal to text at or after from, -1 when none.
int IndexOf(const std::vector<std::string>& lines, const std::string& text, int from = 0);
// Index of the first line that starts with prefix at or after from, -1 when none.
int IndexOfPrefix(const std::vector<std::string>& lines, const std::string& prefix, int from = 0);
// Every text of the messages file after its number and ";", "|" made a carriage return.
std::string KitMessage(const std::string& messagesFile, int number);
std::string Replaced(std::string text, const std::string& from, const std::string& to);
// A box text as the log holds it: every line break a blank.
std::string OnOneLine(std::string text);
// The setup's closing line: "Closing" ... "...".
bool IsClosingLine(const std::string& line);
std::string IniValue(const std::string& file, const std::string& section, const std::string& key);

// ---- The scratch kit -----------------------------------------------------------------
// Machine state a test can ask for before it starts the setup.
enum class DotNet { None, V35, V4 };

// The Word a kit installs unless told otherwise: 64-bit on 64-bit Windows, 32-bit on 32-bit
// Windows, whichever build the test belongs to.
int DefaultWordBits();

class ScratchKit {
public:
    // tag makes the product's folder name unique: "KitE2E-<tag>-<process id>"; the kit
    // lies in a scratch folder's subfolder named kitFolder. The Word stand-in is a program
    // of wordBits; the RegAsm stand-ins and the SQLite ODBC driver installers of both
    // bitnesses are programs of their own bitness. folderName, when given, is the product's
    // folder name in place of the unique one.
    explicit ScratchKit(const std::string& tag, const std::string& kitFolder = "kit",
                        int wordBits = DefaultWordBits(), const std::string& folderName = "");
    ~ScratchKit();
    ScratchKit(const ScratchKit&) = delete;
    ScratchKit& operator=(const ScratchKit&) = delete;

    // Paths
    const std::string& Dir() const { return kitDir_; }            // the setup's folder and unzip folder
    const std::string& FolderName() const { return folderName_; }
    std::string InstallDir() const;
    std::string StartMenuDir() const;
    std::string UninstallKey() const;
    std::string IniPath() const;
    std::string SetupExe() const;
    std::string SetupLog() const;
    std::string SetupArgs() const;                                 // "/UnZipFolder=<Dir>"
    std::string Parent() const { return scratch_.Path(); }         // the folder that holds Dir
    std::string MessagesFile() const;
    const std::string& WordExe() const { return wordExe_; }        // the Word stand-in
    int WordBits() const { return wordBits_; }                      // and its bitness
    const std::string& StartupDir() const { return startupDir_; }  // Word's startup folder
    const std::string& TemplatesDir() const { return templatesDir_; }
    std::string RegAsmExe(int bits) const;                         // RegAsm for a Word of bits
    std::string SQLiteInstaller(int bits) const;                   // the driver of bits
    std::string ControlFile() const;                               // the ActiveX control, installed
    std::string BrowserExe() const;                                // the https handler stand-in

    // The configuration, before the setup starts.
    void SetIni(const std::string& section, const std::string& key, const std::string& value);
    void DeleteIni();
    // The machine, before the setup starts.
    // 0: no Word at all. Word's documents (".docx") open in the Word stand-in, as Word's
    // installer registers them. Without App Paths the shell knows Word by no name of its own,
    // and the setup's Word check finds no full path to it.
    void SetWordVersion(int major, bool withAppPaths = true);
    // Word's App Paths entry with a "Path" value that is no text, as a broken machine has it.
    void BreakWordAppPath();
    void SetDotNet(DotNet version);
    // Lets the shell hand https addresses to the browser stand-in (recorder).
    void InstallBrowserStandIn();

    std::vector<std::string> Log() const { return LogTexts(SetupLog()); }
    // What the Word stand-in was asked to open: one line per start.
    std::vector<std::string> WordArgs() const { return FileLines(wordExe_ + ".args.txt"); }
    // Tells every Word stand-in of this kit to stop and waits until none runs.
    bool StopWord();

private:
    void PlaceFiles();
    void PointIniAtStandIns();
    void RemoveInstalledPlaces();

    ScratchDir scratch_;
    std::string kitDir_;
    std::string folderName_;
    int wordBits_;
    std::string wordExe_;
    std::string startupDir_;
    std::string templatesDir_;
    std::vector<std::unique_ptr<TempRegKey>> word_;
    std::unique_ptr<DocumentAssociation> wordDocuments_;
    std::vector<std::unique_ptr<TempRegKey>> dotNet_;
    std::vector<std::unique_ptr<TempRegKey>> browser_;
};

// The setup's log lines of its Word bitness check for this kit, on the Windows the test runs
// on: 32-bit Windows assumes a 32-bit Word; 64-bit Windows inspects the Word stand-in.
std::vector<std::string> WordBitsLines(const ScratchKit& kit);
// The setup's "Program Files folder: " line: the folder of 32-bit programs for the 32-bit
// setup on 64-bit Windows.
std::string ProgramFilesLine();

// ---- Running the setup ---------------------------------------------------------------
// Answers the boxes of a process until it ends; answer(box) names the button to press
// (empty: the box's only or first button); onPoll, when given, runs at every look.
// Returns the boxes in the order shown.
std::vector<drv::Box> AnswerBoxesUntilExit(drv::Process& process,
                                           const std::function<std::string(const drv::Box&)>& answer = nullptr,
                                           const std::function<void()>& onPoll = nullptr);

// The setup window and its controls, found by class and caption.
struct SetupWindow {
    HWND form = nullptr;
    HWND next = nullptr;
    HWND abort = nullptr;
    HWND accept = nullptr;
    HWND languages = nullptr;
    HWND memo = nullptr;
    bool Find(DWORD processId);
};

// Starts the kit's setup and waits until its window shows the agreement.
bool StartToAgreement(const ScratchKit& kit, drv::Process& setup, SetupWindow& window);
// Ticks the agreement box and presses Next once it is enabled; false when it never was.
bool AcceptAndPressNext(const SetupWindow& window);
// Message number of the kit's messages file as the setup shows it, "{Mail}" filled with
// the kit's support address.
std::string KitNotice(const ScratchKit& kit, int number);
// Takes the kit's line that installs the uninstaller out of its [FilesInst], so that the
// setup's own copies are asked for; false when the kit has no such line.
bool DropUninstallerLine(const ScratchKit& kit);
// Ticks the agreement box and presses Next, then answers the boxes until the setup ends.
// Returns the boxes; false in ok when Next never enabled or the setup did not end with 0.
std::vector<drv::Box> AcceptAndInstall(drv::Process& setup, SetupWindow& window, bool& ok);

// ---- Running the uninstaller ---------------------------------------------------------
// The uninstaller's window and its controls, found by class and caption.
struct UninstallWindow {
    HWND form = nullptr;
    HWND next = nullptr;
    HWND abort = nullptr;
    HWND memo = nullptr;
    bool Find(DWORD processId);
};

// Starts an uninstaller in its own folder and waits until its window shows with Next
// enabled, which comes once the Word check has run.
bool StartToNext(const std::string& uninstallExe, drv::Process& uninstall, UninstallWindow& window);
// Presses Next and waits until the removal has run: Next has become Finish and is enabled.
bool NextUntilFinish(const UninstallWindow& window);

}  // namespace e2e

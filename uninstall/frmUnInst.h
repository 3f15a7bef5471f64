#pragma once
// The uninstaller window: every component, every field and every step of the uninstaller.
// The methods are split over several .cpp files by concern:
//   frmUnInst.cpp      window, components and the program body
//   UnInstStartup.cpp  start-up (FormCreate) and the installed configuration copy
//   UnInstLog.cpp      messages and the run log
//   UnInstWord.cpp     the Word-closed check, Word's version and Word's user folders
//   UnInstRemoval.cpp  removal commands, Start-menu folder and Add/Remove Programs entry
//   UnInstFlow.cpp     timer, checks before the removal, Next, Abort and closing
#include "Forms.h"
#include "MyLib.h"
#include "StringList.h"
#include <memory>
#include <string>

class Registry;

// Version of the uninstaller, as its caption, its log and its version resource show it.
extern const char* const UnInstVersion;

// A read-only memo without a border, painted in the button-face colour.
class FaceMemo : public Memo {
public:
    FaceMemo(WinControl* parent, int left, int top, int width, int height);
    HBRUSH HandleCtlColor(HDC dc) override;

private:
    HBRUSH faceBrush_ = GetSysColorBrush(COLOR_BTNFACE);   // a system brush, never freed
};

class TUnInstMainDlg : public Form {
public:
    TUnInstMainDlg();

    // Components, in their order of declaration.
    Panel LicensePanel;
    FaceMemo MemoAccept;
    BitBtn BCancel;
    BitBtn BNext;
    Image LogoImage;
    Label Label1;
    Timer StartTimer;

    // Fields, in their order of declaration.
    std::string LogFile;
    std::string ConfigFile;
    std::string MessagesFile;
    std::string LogoFile;
    bool OptCloseWord = false;
    bool OptUnInstall = false;
    bool OptAddToStart = false;
    std::string InstallDir;
    std::string AppDataDir;
    std::string FolderName;
    std::string TemplatesDir;
    std::string StartupDir;
    int WordVersion = 0;
    std::unique_ptr<StringList> MessageList;   // absent until LoadMessages
    std::unique_ptr<StringList> FilesUnInst;   // created by the start-up
    int Step = 0;                              // 1 starting, 2 ready, 3 removal done
    // What the removal could not remove: files of the removal commands and shortcuts not
    // deleted, copies and overwrites that failed, an entry that is still there, a folder or
    // an entry left to another uninstaller, and every step whose failure handler ran.
    int RemovalFailures = 0;
    // The process exit code (MyLib.h): a run that ends neither completed nor failed was
    // cancelled by the user. Set through NoteFailure and NoteCompleted only.
    int ExitCode = ExitCancelled;

    // Event handlers.
    void FormCreate(Object* Sender);
    void StartTimerTimer(Object* Sender);
    void BNextClick(Object* Sender);
    void BCancelClick(Object* Sender);

    // Start-up and the installed configuration copy.
    void ReadInifile();

    // Messages and the run log. WriteLog lets a failure to write pass as EInOutError.
    void LoadMessages();
    std::string GetMsg(int number);
    void WriteLog(const std::string& text);
    void LogLastError(const std::string& text);

    // Word: closed, its version, its user folders.
    bool CheckWordClosed();
    int GetWordVersion(std::string& versionLabel);
    int FindNewestWordVersion(Registry& registry);
    void SetTemplatesAndStatupFolder();
    void SetStartupFolder();

    // Removal.
    std::string ExpandPathVars(const std::string& path);
    void RunUnInstallation();
    void RemoveFiles();
    void DeleteFileLogged(const std::string& path);
    void RemoveDirFromStartup();
    void RemoveFromAddRemovePrograms();

    // Flow.
    void StartUnInstalation();
    void FinishAndClose();
    // How the run ends, for the exit code: a failure that was logged or shown outranks
    // everything; a removal without one has completed.
    void NoteFailure();
    void NoteCompleted();

private:
    void SetUpComponents();
    void RunRemovalCommand(const std::string& entry);
    // Counts a removal failure, then logs the text and the system's reason (LogLastError).
    void FailedWithLastError(const std::string& text);
    void ReadWordUserFolder(std::string& field, const std::string& subKey, const std::string& valueName,
                            const std::string& foundText, const std::string& missingText);
};

// The program-wide window, once the program body has created it.
extern TUnInstMainDlg* UnInstMainDlg;

// The program body; returns the process exit code (ExitCompleted, ExitFailed or ExitCancelled).
int ProgramMain();

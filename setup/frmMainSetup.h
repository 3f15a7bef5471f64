#pragma once
// The setup window: every component, every field and every step of the setup program.
// The methods are split over several .cpp files by concern:
//   frmMainSetup.cpp   window, components, language entries, destruction
//   SetupLog.cpp       messages, message boxes and the run log
//   SetupConfig.cpp    configuration file and path placeholders
//   SetupChecks.cpp    environment checks (Word, .NET, Windows)
//   SetupFlow.cpp      timer, pre-install checks, agreement, update mode, closing
//   SetupFileCmds.cpp  file-command interpreter and installation of files
//   SetupInstall.cpp   installation sequence, registrations, Start menu, Add/Remove Programs
//   SetupProduct.cpp   product settings file, control cache, SQLite ODBC driver, welcome document
//   SetupStartup.cpp   start-up (FormCreate)
#include "Forms.h"
#include "MyLib.h"
#include "StringList.h"
#include <string>

// One language of the configuration: its name and language number.
class TLangCls : public Object {
public:
    std::string Name;
    int LangId = 0;
};

class TMainSetupDlg : public Form {
public:
    TMainSetupDlg();
    ~TMainSetupDlg() override;

    // Components, in their order of declaration.
    Label LHeader;
    BitBtn BNext;
    Timer StartTimer;
    BitBtn BCancel;
    Label LSelectInterfaceLang;
    ComboBox ELangsForInterface;
    Image LogoImage;
    CheckBox EAccept;
    Memo MemoAccept;
    Label LLanExtra;
    Label LVersion;

    // Fields, in their order of declaration.
    int Step = 0;
    int AbortFlag = 0;
    bool CommandsNotSilent = false;
    bool FileCommandsFlag = false;
    bool DeveloperMode = false;
    int WordVersion = 0;
    std::string LogFile;
    std::string ConfigFile;
    std::string MessagesFile;
    std::string WelcomeFile;
    std::string WelcomePath;
    std::string AgreementFile;
    std::string LogoFile;
    StringList* MessageList = nullptr;
    StringList* FilesInst = nullptr;
    StringList* LanguagesScript = nullptr;
    bool UpdateMode = false;
    std::string UpdateFileCheck;
    StringList* UpdateFiles = nullptr;
    StringList* LanguagesInterface = nullptr;
    int WindowsBits = 0;
    int WordBits = 0;
    // The full path of the Winword.exe that App Paths names, when the Word check found it
    // there; empty otherwise. The welcome document is opened in it.
    std::string WordExePath;
    std::string WinDir;
    std::string System32Dir;
    std::string AppDataDir;
    std::string UnZipFolder;
    std::string TemplatesDir;
    std::string StartupDir;
    std::string UserProfileDir;
    std::string ProgramFilesDir;
    std::string InstallDir;
    std::string FolderName;
    std::string DisplayName;
    std::string DesktopDir;
    double MinDotNetVer = 0;
    int MinWordVer = 0;
    int MaxWordVer = 0;
    bool OptUnInstall = false;
    bool OptAddToStart = false;
    bool OptMsComCtl = false;
    bool OptIGridNetControl = false;
    bool OptIGridWinControl = false;
    bool OptStayOnTop = false;
    bool OptCloseWord = false;
    std::string Mail;
    bool OptVisible = false;
    bool OptMinimizeAll = false;
    std::string IGridNetControlFN;
    std::string IGridWinControlFN;
    std::string RegAsm;
    std::string RegAsm64;
    std::string LangLabel;
    std::string GuiCaption;
    bool SQLiteODBCDriver = false;
    bool SQLiteSilent = false;
    std::string SQLiteODBCDriver32;
    std::string SQLiteODBCDriver64;
    // The configuration file's bytes as read, kept because the file itself is deleted
    // after reading; the installation writes them to the install folder. Empty bytes are
    // bytes kept only when the file itself was empty.
    std::string ConfigFileBytes;
    bool ConfigFileWasEmpty = false;
    // The process exit code (MyLib.h): a run that ends neither completed nor failed was
    // cancelled by the user. Set through NoteFailure and NoteCompleted only.
    int ExitCode = ExitCancelled;
    // A step failed and only the log tells it: the installation ends with the closing notice.
    // Set through NoteStepFailure only.
    bool StepFailed = false;

    // Event handlers.
    void FormCreate(Object* Sender);
    void FormDestroy(Object* Sender);
    void StartTimerTimer(Object* Sender);
    void BNextClick(Object* Sender);
    void BCancelClick(Object* Sender);
    void EAcceptClick(Object* Sender);
    void ELangsForInterfaceChange(Object* Sender);

    // Window and language entries.
    void ClearLanguagesScript();
    void ClearLanguagesInterface();

    // How the run ends, for the exit code: a failure that was logged or shown outranks
    // everything; a run that did its work without one has completed. NoteStepFailure is for
    // a failure that only the log tells and that the closing notice is to point to;
    // NoteFailure alone for one that a box of its own has shown, or that comes after the
    // closing notice.
    void NoteFailure();
    void NoteStepFailure();
    void NoteCompleted();

    // Messages, message boxes and the run log.
    void WriteLog(const std::string& text);
    void LogLastError(const std::string& text);
    void LoadMessages();
    std::string GetMsg(int number);
    void ErrorDlg(int number);
    void ErrorDlg(const std::string& text);
    void MsgDlg(int number);
    void MsgDlg(const std::string& text, int number);

    // Configuration file and path placeholders.
    bool ReadInifile();
    void SetWelcomeFilename();
    std::string ExpandPathVars(const std::string& path);

    // Environment checks.
    int GetWindowsBits();
    int GetWordBits();
    bool DetectWordBits();
    int GetWordVersion(std::string& versionLabel);
    bool CheckWordVersion();
    double GetDotNetVersion();
    bool CheckDotNetVersion();
    bool CheckWordClosed();
    void SetTemplatesAndStatupFolder();
    void SetStartupFolder();

    // Flow.
    void StartInstalation();
    void StartUpdate();
    void FinishAndClose();
    void CloseMainForm();

    // File commands and installation of files.
    void ExecuteFileCommands(StringList& entries, const std::string& sectionName);
    void InstallFiles();

    // Installation sequence.
    void RunInstallation();
    void MinimizeAllApps();
    void RegisterDotNetDll();
    void RunRegAsm(const std::string& assemblyPath, const std::string& options);
    void RegisteriGridControlOcx();
    void FixMSComCtlOcx();
    void CreateDirInStartup();
    void AddToAddRemovePrograms();

    // Product settings, control cache, SQLite ODBC driver and welcome document.
    void UpdateVrdIni();
    void DeleteExdFiles();
    void InstallSQLiteODBCDriver();
    void OpenWelcomeFile();

private:
    // The file commands, one word each, with their arguments as written.
    void RunFileCommand(const std::string& word, const std::string& arg1, const std::string& arg2);
    void CopyCommand(const std::string& fileName, const std::string& targetFolder);
    void OverwriteCommand(const std::string& fileName, const std::string& targetFolder);
    void RenameCommand(const std::string& path, const std::string& newName);
    void DeleteCommand(const std::string& path);
    void ExecCommand(const std::string& path, bool wait);
    void FileExistsCommand(const std::string& path);
    void FolderExistsCommand(const std::string& path);
    // The folder of a "copy" or "overwrite", created when missing.
    std::string TargetFolder(const std::string& targetFolder);
    void RaiseFileCommandsFlag();
};

// The program-wide window, once the application object has created it.
extern TMainSetupDlg* MainSetupDlg;

// True until the first failure to write the run log has been reported; a run shows at most
// one such box. Tests set it back to true.
extern bool ReportLogError;

// The program body; returns the process exit code (ExitCompleted, ExitFailed or ExitCancelled).
int ProgramMain();

// Start-up of the setup window: log, machine folders, configuration, window contents.
#include "frmMainSetup.h"
#include "Application.h"
#include "MyLib.h"
#include <shlobj.h>

namespace {

// The constructor sets the caption and version label from literals of its own; FormCreate replaces
// both with texts built from this constant.
const char kVersion[] = "1.59";

}  // namespace

// marker records the last step reached, and the outer handler puts it into the log entry. Every
// return that is not through an exception enables StartTimer. After an exception the timer is
// enabled only when the main form is not shown.
void TMainSetupDlg::FormCreate(Object* /*Sender*/) {
    std::string marker = "0";
    AbortFlag = 0;
    FileCommandsFlag = false;
    SetCaption(std::string("Veridane Setup  Ver. ") + kVersion);
    LVersion.SetCaption(std::string("Ver. ") + kVersion);

    try {
        marker = "1";
        const std::string exeName = App().ExeName();
        LogFile = ChangeFileExt(ExeFolderFile(exeName), ".log");
        // Removes the previous run's log, so each run's log starts empty; a failed delete, such as
        // on a missing file, is ignored.
        DeleteFileA(LogFile.c_str());
        WriteLog(exeName + " Starting...   Ver. " + kVersion);

        marker = "2";
        // Left null until LoadMessages at step 16, so a GetMsg call before then returns "Message
        // not defined".
        delete MessageList;
        MessageList = nullptr;
        UpdateFiles = new StringList;
        FilesInst = new StringList;
        LanguagesScript = new StringList;
        LanguagesInterface = new StringList;

        marker = "3";
        // RunRegAsm builds the RegAsm path on this folder.
        WinDir = GetEnvVar("systemroot");
        WriteLog("Windows folder: " + WinDir);

        marker = "4";
        System32Dir = GetEnvVar("systemroot") + "\\" + "System32";
        UserProfileDir = GetEnvVar("UserProfile");
        WriteLog("UserProfile folder: " + UserProfileDir);

        marker = "5";
        {
            StringList driveInfo;
            try {
                marker = "5.1";
                // The first three characters give the drive root, e.g. "C:\Windows\System32" gives
                // "C:\".
                GetDriveInfo(System32Dir.substr(0, 3), driveInfo);
                for (int i = 0; i < driveInfo.Count(); ++i) WriteLog(driveInfo[i]);
            } catch (...) {
                // The blank separator line is written even when GetDriveInfo throws; the rethrow
                // reaches the outer handler with marker "5.1".
                WriteLog("");
                throw;
            }
            WriteLog("");
        }

        marker = "6";
        ProgramFilesDir = GetSpecialFolderPath(CSIDL_PROGRAM_FILES, false);
        WriteLog("Program Files folder: " + ProgramFilesDir);

        marker = "7";
        DesktopDir = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, false);
        WriteLog("Desktop folder: " + DesktopDir);

        marker = "8";
        AppDataDir = GetEnvVar("AppData");
        WriteLog("AppData folder: " + AppDataDir);

        marker = "9";
        // The first file in the program's own folder matching VeridanSetup_*.ini; ReadInifile
        // reads it.
        ConfigFile = FindFirstMatchingFile(IncludeTrailingPathDelimiter(ExtractFilePath(exeName)) +
                                           "VeridanSetup_*.ini");
        // Without a configuration the remaining steps are skipped, so InstallDir and MessagesFile
        // stay empty and the messages are never loaded.
        if (!ReadInifile()) {
            NoteFailure();   // no configuration file
            StartTimer.SetEnabled(true);
            return;
        }
        SetCaption(GuiCaption);
        LLanExtra.SetCaption(LangLabel);

        marker = "10";
        if (OptStayOnTop)
            SetStayOnTop(true);
        else
            BringWindowToTop(Handle());
        WriteLog("Veridane Folder-Name(inifile): " + FolderName);
        Step = 1;

        marker = "11";
        BNext.SetEnabled(false);
        BCancel.SetEnabled(false);

        marker = "12";
        MemoAccept.SetVisible(false);
        EAccept.SetVisible(false);

        marker = "13";
        // Must be set before LoadMessages at step 16, which reads it.
        MessagesFile = UnZipFolder + "\\" + "English_Messages.txt";
        if (FileExists(MessagesFile))
            WriteLog("Messages file found: " + MessagesFile);
        else
            WriteLog("Messages file not found: " + MessagesFile);

        marker = "14";
        // The Start-menu shortcuts and the UninstallString in SetupInstall.cpp point into this
        // folder.
        InstallDir = AppDataDir + "\\" + FolderName;

        marker = "15";
        try {
            marker = "15.1";
            if (FileExists(LogoFile)) {
                LogoImage.GetPicture().LoadFromFile(LogoFile);
                LogoImage.Invalidate();
            }
        } catch (const std::exception& e) {
            // A logo that fails to load is only logged, and start-up goes on.
            NoteStepFailure();
            WriteLog("Exception in TMainSetupDlg.FormCreate.LoadLogo(" + LogoFile + "): " + e.what());
        }

        marker = "16";
        LoadMessages();

        marker = "17";
        try {
            marker = "17.1";
            for (int i = 0; i < LanguagesInterface->Count(); ++i)
                ELangsForInterface.AddItem(LanguagesInterface->Strings(i), LanguagesInterface->Objects(i));
            App().ProcessMessages();
            WriteLog("Adding languages to GUI: " + IntToStr(LanguagesInterface->Count()) + " => " +
                     IntToStr(ELangsForInterface.Count()));
            marker = "17.2";
            // SetWelcomeFilename runs only when at least one interface language was added, with
            // the first one selected.
            if (ELangsForInterface.Count() > 0) {
                marker = "17.4";
                ELangsForInterface.SetItemIndex(0);
                marker = "17.5";
                SetWelcomeFilename();
                marker = "17.9";
            }
        } catch (const std::exception& e) {
            NoteStepFailure();
            // marker here tells which of the sub-steps 17.1 to 17.9 was reached.
            WriteLog("Exception in TMainSetupDlg.FormCreate.SetLanguages(" + marker + "): " + e.what());
        }

        marker = "18";
        MemoAccept.Clear();
        if (FileExists(AgreementFile)) {
            MemoAccept.LoadFromFile(AgreementFile);
        } else {
            MemoAccept.SetText("END USER AGREEMENT");
            WriteLog("Agreement File not found: " + AgreementFile);
        }
        WriteLog("UnZipFolder = " + UnZipFolder);

        marker = "19";
        if (DirectoryExists(InstallDir))
            WriteLog("Install-Directory exists: " + InstallDir);
        else if (!CreateDir(InstallDir)) {
            // A folder that cannot be created is only logged; start-up still enables the timer.
            NoteStepFailure();
            WriteLog("Error creating Install-Directory: " + InstallDir);
        }

        marker = "20";
        WindowsBits = GetWindowsBits();

        marker = "21";
        StartTimer.SetEnabled(true);

        marker = "99";
    } catch (const std::exception& e) {
        NoteFailure();
        // The box comes before the log entry, and it is shown even when the main form is not.
        ErrorDlg(std::string("Error installing Veridane\r") + e.what());
        WriteLog("Exception in TMainSetupDlg.FormCreate(" + marker + "): " + e.what());
        if (!App().ShowMainForm) {
            // The window will never be shown: let the first tick close it.
            AbortFlag = 1;
            StartTimer.SetEnabled(true);
        }
    }
}

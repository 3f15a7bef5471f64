// Start-up of the uninstaller window and the reading of the installed configuration copy.
#include "frmUnInst.h"
#include "Application.h"
#include "IniFile.h"
#include "MyLib.h"

namespace {

const char kConfigFileName[] = "VeridanSetup.ini";
const char kMessagesFileName[] = "English_Messages.txt";

}  // namespace

// Runs while the application creates the window, before it is shown. A failure leaves the
// window in Step 1 with both buttons disabled and the timer off.
void TUnInstMainDlg::FormCreate(Object* /*Sender*/) {
    SetCaption(std::string("Uninstall Veridan  Ver. ") + UnInstVersion);
    try {
        Step = 1;
        BNext.SetEnabled(false);
        BCancel.SetEnabled(false);

        std::string exeName = App().ExeName();
        LogFile = ChangeFileExt(ExeFolderFile(exeName), ".log");
        DeleteFileA(LogFile.c_str());
        WriteLog(exeName + " Starting...   Ver. " + UnInstVersion);

        FilesUnInst = std::make_unique<StringList>();
        ConfigFile = ExtractFilePath(exeName) + kConfigFileName;
        ReadInifile();
        WriteLog("Veridane Folder-Name(inifile): " + FolderName);

        AppDataDir = GetEnvVar("AppData");
        InstallDir = AppDataDir + "\\" + FolderName;
        MessagesFile = InstallDir + "\\" + kMessagesFileName;

        if (!LogoFile.empty()) LogoFile = InstallDir + "\\" + LogoFile;
        // A logo that cannot be loaded leaves the built-in one; the product can still be removed.
        try {
            if (FileExists(LogoFile)) {
                LogoImage.GetPicture().LoadFromFile(LogoFile);
                LogoImage.Invalidate();
            }
        } catch (const std::exception& e) {
            WriteLog("Exception in TUnInstMainDlg.FormCreate.LoadLogo(" + LogoFile + "): " + e.what());
        }

        LoadMessages();
        MemoAccept.Clear();
        MemoAccept.SetText(GetMsg(11) + "\r\n");
        StartTimer.SetEnabled(true);
    } catch (const std::exception& e) {
        NoteFailure();
        ShowErrorMsg(std::string("Error Uninstalling Veridane\r") + e.what());
        WriteLog(std::string("Exception in TUnInstMainDlg.FormCreate(): ") + e.what());
    }
}

// Reads the copy of the configuration that lies beside the program; without it every key
// gives its default. A failure passes to the caller.
void TUnInstMainDlg::ReadInifile() {
    IniFile ini(ConfigFile);
    if (!FileExists(ConfigFile)) WriteLog("Inifile not found: " + ConfigFile);

    FolderName = Trim(ini.ReadString("Install", "FolderName", "Veridane"));
    OptCloseWord = ini.ReadBool("Options", "CloseWord", true);
    OptUnInstall = ini.ReadBool("Options", "UnInstall", true);
    OptAddToStart = ini.ReadBool("Options", "AddToStart", true);
    if (!FilesUnInst) FilesUnInst = std::make_unique<StringList>();
    ini.ReadSectionValues("FilesUnInst", *FilesUnInst);
    LogoFile = Trim(ini.ReadString("Files", "LogoFile", ""));
}

// The installation sequence: registrations, the Start-menu folder and the Add/Remove Programs entry.
#include "frmMainSetup.h"
#include "Application.h"
#include "MyLib.h"
#include "Registry.h"
#include "SysUtils.h"
#include <shlobj.h>
#include <windows.h>

namespace {

const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The taskbar's own command that minimises every window.
const WPARAM kMinimizeAllCommand = 419;

}  // namespace

void TMainSetupDlg::RunInstallation() {
    if (OptMinimizeAll) MinimizeAllApps();
    InstallFiles();
    App().ProcessMessages();
    if (OptIGridNetControl) RegisterDotNetDll();
    if (OptIGridWinControl) RegisteriGridControlOcx();
    UpdateVrdIni();
    if (OptAddToStart) CreateDirInStartup();
    if (OptUnInstall) AddToAddRemovePrograms();
    if (OptMsComCtl) FixMSComCtlOcx();
    DeleteExdFiles();
    InstallSQLiteODBCDriver();

    // A failure that a box of its own has shown already gets no second one.
    if (FileCommandsFlag || StepFailed) {
        NoteFailure();
        ErrorDlg(GetMsg(11));
        const std::string params = "/select,\"" + LogFile + "\"";
        ShellExecuteA(App().Handle(), "open", "explorer.exe", params.c_str(), nullptr, SW_SHOWNORMAL);
    }
}

void TMainSetupDlg::MinimizeAllApps() {
    WriteLog("Minimizing all apps...");
    try {
        HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
        if (!taskbar) {
            NoteStepFailure();
            WriteLog("  Failed to Minimize all apps!");
            return;
        }
        SendMessageA(taskbar, WM_COMMAND, kMinimizeAllCommand, 0);
        App().ProcessMessages();
        if (App().ShowMainForm) {
            WriteLog("  Restore this window");
            WaitProcessingMessages(2000);
            App().Restore();
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.MinimizeAllApps(): ") + e.what());
    }
}

void TMainSetupDlg::RegisterDotNetDll() {
    try {
        if (IGridNetControlFN.empty()) {
            WriteLog("[Install] VrdTableControlFN not set in inifile and will not be Registered");
            return;
        }
        WriteLog("Register .Net Dll: " + IGridNetControlFN);
        if (FileExists(IGridNetControlFN)) {
            RunRegAsm(IGridNetControlFN, "/tlb /codebase");
        } else {
            NoteStepFailure();
            WriteLog("File not found: " + IGridNetControlFN);
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.RegisterDotNetDll(VrdTableControl.dll): ") + e.what());
    }
}

// RegAsm lies below the Windows folder, which start-up took from the variable SystemRoot.
void TMainSetupDlg::RunRegAsm(const std::string& assemblyPath, const std::string& options) {
    const std::string regAsmPath = WinDir + "\\" + (WordBits == 32 ? RegAsm : RegAsm64);
    if (!FileExists(regAsmPath)) {
        NoteStepFailure();
        WriteLog("RegAsm.exe not found: " + regAsmPath);
        return;
    }
    const std::string params = Trim(options + " \"" + assemblyPath + "\"");
    WriteLog("Executing: " + regAsmPath + " " + params);
    DWORD exitCode = 0;
    std::string errorText;
    ShellExecAndWait(regAsmPath, params, true, exitCode, errorText);
    if (!errorText.empty()) {
        NoteStepFailure();
        WriteLog("Error: " + errorText);
    } else if (exitCode != 0) {
        NoteStepFailure();
        WriteLog("Error: RegAsm ended with exit code " + std::to_string(exitCode));
    }
}

void TMainSetupDlg::RegisteriGridControlOcx() {
    try {
        if (IGridWinControlFN.empty()) {
            WriteLog("[Install] iGridControlFN not set in inifile and will not be Registered");
            return;
        }
        WriteLog("Register iGrid: " + ExtractFileName(IGridWinControlFN));
        WriteLog("  regsvr32 " + IGridWinControlFN);
        if (!FileExists(IGridWinControlFN)) {
            NoteStepFailure();
            WriteLog("  File not found: " + IGridWinControlFN);
            return;
        }
        if (RegisterOleServer(IGridWinControlFN, false)) {
            WriteLog("  iGrid successfully registered");
        } else {
            NoteStepFailure();
            WriteLog("  error registered iGrid");
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog("Exception in TMainSetupDlg.RegisteriGridControlOcx(" + IGridWinControlFN + "): " + e.what());
    }
}

void TMainSetupDlg::FixMSComCtlOcx() {
    try {
        WriteLog("Unregister mscomctl.ocx");
        RegisterOleServer("mscomctl.ocx", true);
        App().ProcessMessages();
        WriteLog("Register mscomctl.ocx");
        RegisterOleServer("mscomctl.ocx", false);
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.FixMSComCtlOcx(): ") + e.what());
    }
}

void TMainSetupDlg::CreateDirInStartup() {
    try {
        const std::string programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
        const std::string folder = programs + "\\" + FolderName;
        WriteLog("Adding Shortcuts to the Start button: " + folder);
        // A name that is not one folder of its own, or a missing all-users programs folder,
        // would put the shortcuts into the programs folder itself, a folder above or beside
        // it, or the drive's root, over the shortcuts of other products.
        if (!IsPlainFolderName(FolderName)) {
            WriteLog("  Start-Menu folder not created: " + NotPlainFolderNameText(FolderName));
            return;
        }
        if (programs.empty()) {
            NoteStepFailure();
            WriteLog("  All-users programs folder not found: Start-Menu folder not created");
            return;
        }

        if (DirectoryExists(folder))
            WriteLog("  Folder exists: " + folder);
        else
            CreateDir(folder);

        // The system's reason is taken before anything else can change it.
        auto ShortcutNotMade = [this](const std::string& target) {
            LogLastError("  Unable to create Shortcut for: " + target);
            NoteStepFailure();
        };

        if (WelcomePath.size() > 3) {
            const std::string welcomeName = ExtractFileName(WelcomePath);
            if (!CreateShortcut(InstallDir + "\\" + welcomeName, folder, "Welcome.lnk", false))
                ShortcutNotMade(welcomeName);
        }
        if (!CreateShortcut(InstallDir + "\\" + "Redadirediv.dotm", folder, "Redadirediv.lnk", false))
            ShortcutNotMade("Redadirediv.dotm");
        if (!CreateShortcut(InstallDir + "\\" + "UnInstall.exe", folder, "UnInstall.lnk", false))
            ShortcutNotMade("UnInstall.exe");
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.CreateDirInStartup(): ") + e.what());
    }
}

void TMainSetupDlg::AddToAddRemovePrograms() {
    try {
        const std::string keyPath = kUninstallKey + FolderName;
        Registry registry;
        WriteLog("Add Remove Programs: " + keyPath);
        // A name that is not one folder of its own would put the values onto the Uninstall
        // key itself or make keys of other names beside the entries.
        if (!IsPlainFolderName(FolderName)) {
            WriteLog("  Add/Remove Programs entry not written: " + NotPlainFolderNameText(FolderName));
            return;
        }
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKey(keyPath, true)) {
            NoteStepFailure();
            LogLastError("Unable to open key: HKEY_LOCAL_MACHINE\\" + keyPath);
            return;
        }
        registry.WriteString("DisplayName", DisplayName);
        // Quoted: Add/Remove Programs starts the value as a command line, and a blank in
        // the path would make the part before it a program of its own.
        registry.WriteString("UninstallString", "\"" + InstallDir + "\\" + "Uninstall.exe\"");
        registry.WriteInteger("NoModify", 1);
        registry.WriteInteger("NoRepair", 1);
        registry.CloseKey();
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.AddToAddRemovePrograms(): ") + e.what());
    }
}

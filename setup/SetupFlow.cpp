// The flow of the setup window: the first timer tick, the checks before the installation,
// the agreement, Next and Abort, the update mode and the closing of the window.
#include "frmMainSetup.h"
#include "Application.h"
#include "MyLib.h"
#include <windows.h>
#include <shellapi.h>
#include <exception>

namespace {

// The vendor's download page of the .NET Framework 4, opened when the machine has an older one.
const char* const DotNetDownloadPage = "https://dotnet.microsoft.com/download/dotnet-framework/net40";

}  // namespace

// The timer is disabled first so this handler runs only once. AbortFlag comes from a missing
// configuration file in ReadInifile.
void TMainSetupDlg::StartTimerTimer(Object* /*Sender*/) {
    StartTimer.SetEnabled(false);
    if (AbortFlag != 0)
        CloseMainForm();
    else if (UpdateMode)
        StartUpdate();
    else
        StartInstalation();
}

// The order is required: the bits feed the version fallback, and the version is needed by the
// folder lookups. The method then shows the agreement and waits at Step 2 for Next.
void TMainSetupDlg::StartInstalation() {
    try {
        if (OptCloseWord && !CheckWordClosed()) {
            CloseMainForm();
            return;
        }
        DetectWordBits();
        if (!CheckWordVersion()) {
            NoteFailure();
            CloseMainForm();
            return;
        }
        if (!CheckDotNetVersion()) {
            NoteFailure();
            MsgDlg(7);
            // Shown after message 7. ProcessMessages lets pending messages run before the window
            // closes.
            ShellExecuteA(nullptr, "OPEN", DotNetDownloadPage, nullptr, nullptr, SW_SHOWNORMAL);
            App().ProcessMessages();
            CloseMainForm();
            return;
        }
        SetTemplatesAndStatupFolder();
        SetStartupFolder();
        MemoAccept.SetVisible(true);
        EAccept.SetVisible(true);
        BNext.SetEnabled(false);
        BCancel.SetEnabled(true);
        // Step 2 is the only state in which BNextClick goes on.
        Step = 2;
        // Unattended: the configuration reading has ticked the agreement already.
        if (!OptVisible) BNextClick(&BNext);
    } catch (const std::exception& e) {
        NoteFailure();
        ErrorDlg(std::string("Error occurred during installation: ") + "\r" + e.what());
        WriteLog(std::string("Exception in TMainSetupDlg.StartInstalation(): ") + e.what());
        // A hidden window would never be closed by the user.
        if (!OptVisible) CloseMainForm();
    }
}

// Moving to Step 3 and disabling the buttons before the work makes a second press do nothing. The
// installation, the welcome file and the closing follow in that order.
void TMainSetupDlg::BNextClick(Object* /*Sender*/) {
    WriteLog("<Next> pressed");
    if (Step != 2) return;
    if (!EAccept.Checked()) {
        ShowWarningMsg("You must agree to the terms");
        return;
    }
    Step = 3;
    BNext.SetEnabled(false);
    BCancel.SetEnabled(false);
    RunInstallation();
    OpenWelcomeFile();
    FinishAndClose();
}

void TMainSetupDlg::BCancelClick(Object* /*Sender*/) {
    WriteLog("<Abort> Pressed");
    CloseMainForm();
}

void TMainSetupDlg::EAcceptClick(Object* /*Sender*/) {
    WriteLog("<Accept terms> Pressed");
    // Next is enabled only while the agreement is ticked.
    BNext.SetEnabled(EAccept.Checked());
}

void TMainSetupDlg::ELangsForInterfaceChange(Object* /*Sender*/) {
    // Keeps the welcome file in step with the selected interface language.
    SetWelcomeFilename();
}

void TMainSetupDlg::FinishAndClose() {
    NoteCompleted();
    WriteLog("Done");
    CloseMainForm();
}

void TMainSetupDlg::CloseMainForm() {
    WriteLog("Closing main window...");
    Close();
}

// Update mode skips the version and .NET checks: it only waits for Word to close, tests the
// optional marker file and then runs the UpdateFiles commands.
void TMainSetupDlg::StartUpdate() {
    try {
        WriteLog("Update-Mode Start...");
        if (OptCloseWord && !CheckWordClosed()) {
            CloseMainForm();
            return;
        }
        WriteLog("Checking [Install] UpdateFileCheck: " + UpdateFileCheck);
        if (!UpdateFileCheck.empty() && !FileExists(UpdateFileCheck)) {
            NoteFailure();
            WriteLog("[Install] UpdateFileCheck not found: " + UpdateFileCheck);
            ShowInfoMsg(GetMsg(12));
            CloseMainForm();
            return;
        }
        StringList noCommands;
        ExecuteFileCommands(UpdateFiles ? *UpdateFiles : noCommands, "UpdateFiles");
        // A command that fails under silent=1 does not raise the flag, so the update is still
        // reported as completed.
        if (FileCommandsFlag || StepFailed) {
            NoteFailure();
            WriteLog("Update-Mode: Installation ended with error");
            ErrorDlg(GetMsg(14));
        } else {
            NoteCompleted();
            WriteLog("Update-Mode: Installation completed successfully");
            ShowInfoMsg(GetMsg(13));
        }
        WriteLog("Update-Mode End.");
        CloseMainForm();
    } catch (const std::exception& e) {
        NoteFailure();
        ErrorDlg(GetMsg(14));
        WriteLog(std::string("Exception in TMainSetupDlg.StartUpdate(): ") + e.what());
        CloseMainForm();
    }
}

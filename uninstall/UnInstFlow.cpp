// The window's flow: the timer's tick, the checks before the removal, Next, Abort and closing.
#include "frmUnInst.h"
#include "MyLib.h"

// The one tick of the timer: the window is on the screen by now.
void TUnInstMainDlg::StartTimerTimer(Object* /*Sender*/) {
    StartTimer.SetEnabled(false);
    StartUnInstalation();
}

// A failure leaves the window in Step 1 with both buttons disabled.
void TUnInstMainDlg::StartUnInstalation() {
    try {
        if (OptCloseWord && !CheckWordClosed()) {
            Close();
            return;
        }
        std::string versionLabel;
        WordVersion = GetWordVersion(versionLabel);
        SetTemplatesAndStatupFolder();
        SetStartupFolder();
        BNext.SetEnabled(true);
        BCancel.SetEnabled(true);
        Step = 2;
    } catch (const std::exception& e) {
        NoteFailure();
        ShowErrorMsg(std::string("Error occurred during installation: \r") + e.what());
        WriteLog(std::string("Exception in TUnInstMainDlg.StartUnInstalation(): ") + e.what());
    }
}

// Step 2 runs the removal and turns Next into Finish; Step 3 closes the window.
void TUnInstMainDlg::BNextClick(Object* /*Sender*/) {
    WriteLog("<Next> pressed");
    if (Step == 2) {
        Step = 3;
        BNext.SetEnabled(false);
        BCancel.SetEnabled(false);
        RunUnInstallation();
        if (RemovalFailures == 0)
            NoteCompleted();
        else
            NoteFailure();
        const std::string completion = RemovalFailures == 0 ? "Uninstall completed Successfully"
                                                            : "Uninstall completed with errors, see Uninstall.log";
        MemoAccept.SetText(completion);
        WriteLog(completion);
        BNext.SetCaption("Finish");
        BNext.SetEnabled(true);
    } else if (Step == 3) {
        FinishAndClose();
    }
}

void TUnInstMainDlg::BCancelClick(Object* /*Sender*/) {
    WriteLog("User aborting...");
    Close();
}

void TUnInstMainDlg::FinishAndClose() {
    WriteLog("Done");
    Close();
}

void TUnInstMainDlg::NoteFailure() { ExitCode = ExitFailed; }

void TUnInstMainDlg::NoteCompleted() {
    if (ExitCode != ExitFailed) ExitCode = ExitCompleted;
}

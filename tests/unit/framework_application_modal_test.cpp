// Closing the main form while a modal message box is up ends the box and the message loop;
// a hidden main form (ShowMainForm off) stays hidden.
#include "Application.h"
#include "Dialogs.h"
#include "Forms.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof(className));
    if (lstrcmpA(className, "#32770") != 0) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// Ends a box that is still up after a generous bound, so that a fault never leaves the
// test waiting.
struct Watchdog {
    DWORD threadId = GetCurrentThreadId();
    HANDLE cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    volatile LONG rescued = 0;
};

DWORD WINAPI WatchdogThread(void* param) {
    Watchdog* watchdog = static_cast<Watchdog*>(param);
    if (WaitForSingleObject(watchdog->cancel, 20000) == WAIT_OBJECT_0) return 0;
    HWND dialog = nullptr;
    EnumThreadWindows(watchdog->threadId, FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog) {
        InterlockedExchange(&watchdog->rescued, 1);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

class TTestMainDlg : public Form {
public:
    TTestMainDlg() : Form("TTestMainDlg", 400, 300), StartTimer(50), CloseTimer(200) {
        StartTimer.OnTimer = [this](Object*) {
            StartTimer.SetEnabled(false);
            shownAtStart = Visible();
            CloseTimer.SetEnabled(true);
            MessageDlg("Waiting for the program to close me", MsgDlgType::Information, MsgDlgButtons::OK);
            boxEnded = true;
        };
        // Runs inside the box's own message loop.
        CloseTimer.OnTimer = [this](Object*) {
            CloseTimer.SetEnabled(false);
            Close();
        };
        OnDestroy = [this](Object*) { destroyed = true; };
    }
    Timer StartTimer;
    Timer CloseTimer;
    bool shownAtStart = true;
    bool boxEnded = false;
    bool destroyed = false;
};

}  // namespace

TEST(Application, CloseDuringAModalBoxEndsTheBoxAndTheRun) {
    Watchdog watchdog;
    HANDLE thread = CreateThread(nullptr, 0, WatchdogThread, &watchdog, 0, nullptr);
    TTestMainDlg form;
    App().ShowMainForm = false;
    App().CreateForm(&form);
    form.StartTimer.SetEnabled(true);
    App().Run();
    SetEvent(watchdog.cancel);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(watchdog.cancel);
    EXPECT_EQ(watchdog.rescued, 0) << "the box was ended by the watchdog, not by closing the form";
    EXPECT_FALSE(form.shownAtStart);
    EXPECT_TRUE(form.boxEnded);
    EXPECT_TRUE(form.destroyed);
    EXPECT_TRUE(App().Terminated());
}

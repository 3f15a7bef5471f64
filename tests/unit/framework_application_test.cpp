// The application object: its hidden window, the program's name, and one whole run of the
// message loop ended by the user's close box during a wait that processes messages.
// (Run can end only once per process, so the run is the last test here.)
#include "Application.h"
#include "Exception.h"
#include "Forms.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

// A main window as the programs have one: start-up in OnCreate, a one-shot timer that
// starts the work, clean-up in OnDestroy.
class TTestMainDlg : public Form {
public:
    TTestMainDlg() : Form("TTestMainDlg", 400, 300), StartTimer(50) {
        OnCreate = [this](Object*) {
            events += "create;";
            StartTimer.SetEnabled(true);
        };
        OnDestroy = [this](Object*) { events += "destroy;"; };
        StartTimer.OnTimer = [this](Object*) { StartTimerTimer(); };
    }

    // Waits as the steps wait for a program they started, while the user closes the window.
    void StartTimerTimer() {
        StartTimer.SetEnabled(false);
        events += Visible() ? "shown;" : "hidden;";
        PostMessageA(Handle(), WM_CLOSE, 0, 0);
        DWORD start = GetTickCount();
        while (!App().Terminated() && GetTickCount() - start < 20000) {
            App().ProcessMessages();
            Sleep(10);
        }
        events += App().Terminated() ? "terminated;" : "still running;";
    }

    Timer StartTimer;
    std::string events;
};

}  // namespace

TEST(Application, HandleIsAHiddenWindowOfItsOwn) {
    HWND handle = App().Handle();
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_EQ(App().Handle(), handle);
    EXPECT_FALSE(IsWindowVisible(handle));
    char className[64] = {};
    GetClassNameA(handle, className, sizeof(className));
    EXPECT_STREQ(className, "TApplication");
}

TEST(Application, ExeNameIsTheFullPathOfTheRunningProgram) {
    std::string name = App().ExeName();
    EXPECT_EQ(name.find(":\\"), 1u) << name;
    EXPECT_NE(name.find("framework_application_test.exe"), std::string::npos) << name;
}

TEST(Application, ComIsReadyForTheMainThread) {
    // A second initialisation on an initialised thread answers S_FALSE.
    HRESULT hr = CoInitialize(nullptr);
    EXPECT_EQ(hr, S_FALSE);
    if (SUCCEEDED(hr)) CoUninitialize();
}

TEST(Application, ProcessMessagesHandlesWhatIsPendingAndReturns) {
    Form form("TTestOtherDlg", 200, 100);
    int seen = 0;
    BitBtn button(&form, "Go", 10, 10, 75, 25);
    button.OnClick = [&](Object*) { ++seen; };
    PostMessageA(button.Handle(), BM_CLICK, 0, 0);
    PostMessageA(button.Handle(), BM_CLICK, 0, 0);
    App().ProcessMessages();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(App().Terminated());
}

TEST(Application, RunShowsTheMainFormAndEndsWhenTheUserClosesIt) {
    TTestMainDlg form;
    App().CreateForm(&form);
    EXPECT_EQ(App().MainForm(), &form);
    EXPECT_EQ(form.events, "create;");
    App().Run();
    EXPECT_EQ(form.events, "create;shown;terminated;destroy;");
    EXPECT_TRUE(App().Terminated());
    EXPECT_FALSE(form.Visible());

    Form second("TTestOtherDlg", 200, 100);
    App().CreateForm(&second);
    EXPECT_EQ(App().MainForm(), &form);
}

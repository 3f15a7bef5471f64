// The window's flow in this process: the checks before the removal, Next by Step, Abort,
// Finish, and failures that reach the application's report (KIT_SHARED_REGISTRY: the checks
// look for a running winword.exe and read the Office keys that other tests write).
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "UninstallTestHelpers.h"

using untest::DialogTest;

namespace {

// Starts each test in Step 1 with both buttons disabled and the window shown; the messages path
// names a file that is not written, so the built-in messages serve, and both removal options are
// off.
class FlowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dlg->MessagesFile = dir.File("English_Messages.txt");
        dlg->LoadMessages();
        dlg->OptAddToStart = false;   // the Start menu and the Uninstall key are left to other tests
        dlg->OptUnInstall = false;
        dlg->Step = 1;
        dlg->BNext.SetEnabled(false);
        dlg->BCancel.SetEnabled(false);
        // Showing the window lets Shown() tell when Abort or Finish close it.
        dlg->Show();
    }
    // Sets the state that successful checks leave (Step 2, both buttons enabled) without running
    // them.
    void ReadyInStep2() {
        dlg->Step = 2;
        dlg->BNext.SetEnabled(true);
        dlg->BCancel.SetEnabled(true);
    }
    bool Shown() const { return IsWindowVisible(dlg->Handle()) != FALSE; }
};

}  // namespace

TEST_F(FlowTest, TheTimersTickRunsTheChecksOnceAndEnablesBothButtons) {
    dlg->OptCloseWord = true;
    dlg->StartTimer.SetEnabled(true);
    MessageBoxRecorder boxes;
    // Calls the handler directly; the checks run once and the timer is switched off, so a later
    // tick would not run them again.
    dlg->StartTimerTimer(&dlg->StartTimer);

    EXPECT_FALSE(dlg->StartTimer.Enabled());
    EXPECT_EQ(2, dlg->Step);
    EXPECT_TRUE(dlg->BNext.Enabled());
    EXPECT_TRUE(dlg->BCancel.Enabled());
    EXPECT_TRUE(boxes.Boxes().empty());
    std::vector<std::string> expected = {
        "winword.exe not found in processes",
        "Word Version: 0 - Version not identified",
        "Templates location not found in Registry",
        "Startup location not found in Registry",
    };
    EXPECT_EQ(expected, Log());
}

TEST_F(FlowTest, WithCloseWordOffWordMayRun) {
    CreateDirectoryA(dir.File("Office").c_str(), nullptr);
    kittest::CopyFixture("winword.exe", dir.File("Office\\winword.exe"));
    // A process of that name is running while the checks look for one.
    kittest::RunningWaiter word(dir.File("Office\\winword.exe"));
    dlg->OptCloseWord = false;
    MessageBoxRecorder boxes;
    dlg->StartUnInstalation();

    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(2, dlg->Step);
    // With CloseWord off, the search for the process is not logged at all.
    for (const std::string& line : Log()) EXPECT_EQ(std::string::npos, line.find("winword.exe")) << line;
}

TEST_F(FlowTest, AbortOnTheWordQuestionClosesTheWindow) {
    CreateDirectoryA(dir.File("Office").c_str(), nullptr);
    kittest::CopyFixture("winword.exe", dir.File("Office\\winword.exe"));
    kittest::RunningWaiter word(dir.File("Office\\winword.exe"));
    dlg->OptCloseWord = true;
    MessageBoxRecorder boxes;   // answers Abort
    dlg->StartUnInstalation();

    EXPECT_EQ(1u, boxes.Boxes().size());
    EXPECT_FALSE(Shown());
    // Abort closes the window before the checks would move it to Step 2.
    EXPECT_EQ(1, dlg->Step);
    std::vector<std::string> expected = {"winword.exe found in processes",
                                         "User Aborted Uninstall in Word opened form"};
    EXPECT_EQ(expected, Log());
}

TEST_F(FlowTest, TheFoldersReadAreThoseOfTheVersionFound) {
    // Only the 12.0 Word key exists, so version 12 is found and the templates folder is read from
    // the HKCU key of that version; no startup value is written, so StartupDir stays empty.
    untest::TestKey word(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office\\12.0\\Word");
    std::string general = "Software\\Microsoft\\Office\\12.0\\Common\\General";
    untest::TestKey templates(HKEY_CURRENT_USER, general);
    untest::SetRegString(HKEY_CURRENT_USER, general, "UserTemplates", "C:\\Templates12");
    dlg->OptCloseWord = false;
    dlg->StartUnInstalation();

    EXPECT_EQ(12, dlg->WordVersion);
    EXPECT_EQ("C:\\Templates12", dlg->TemplatesDir);
    EXPECT_EQ("", dlg->StartupDir);
}

// A log that cannot be written fails the checks: their error box, then the handler's own
// line fails and reaches the application's report. The window stays in Step 1.
TEST_F(FlowTest, AFailureOfTheChecksLeavesTheWindowInStep1) {
    // A folder at the log's path makes every write to the log fail.
    CreateDirectoryA(dlg->LogFile.c_str(), nullptr);
    dlg->OptCloseWord = false;
    MessageBoxRecorder boxes;
    // Going through OnTimer, as a real tick does, lets the failure that escapes the handler reach
    // the application's report, the second box.
    RunEvent(dlg->StartTimer.OnTimer, &dlg->StartTimer);

    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("Error", boxes.Boxes()[0].title);
    EXPECT_EQ("Error occurred during installation: \rFile access denied", boxes.Boxes()[0].text);
    EXPECT_EQ("File access denied", boxes.Boxes()[1].text);
    EXPECT_EQ(1, dlg->Step);
    EXPECT_FALSE(dlg->BNext.Enabled());
    EXPECT_FALSE(dlg->BCancel.Enabled());
    EXPECT_TRUE(Shown());
}

TEST_F(FlowTest, NextRemovesThenBecomesFinishWhichCloses) {
    ReadyInStep2();
    WriteFileBytes(dir.File("AppData\\a.txt"), "a");
    AddCommand("delete \"%AppData%\\a.txt\"");

    // In Step 2 Next removes, writes the result into the memo and moves to Step 3; a second click
    // in Step 3 logs "Done" and closes the window.
    dlg->BNextClick(&dlg->BNext);
    EXPECT_EQ(3, dlg->Step);
    EXPECT_EQ("Uninstall completed Successfully", dlg->MemoAccept.Text());
    EXPECT_EQ("Finish", dlg->BNext.Caption());
    EXPECT_TRUE(dlg->BNext.Enabled());
    EXPECT_FALSE(dlg->BCancel.Enabled());
    EXPECT_FALSE(PathExists(dir.File("AppData\\a.txt")));
    EXPECT_TRUE(Shown());

    dlg->BNextClick(&dlg->BNext);
    EXPECT_FALSE(Shown());
    std::vector<std::string> expected = {
        "<Next> pressed", "Removing Files (1)...", "Deleting file: " + dir.File("AppData\\a.txt"),
        "  File deleted successfully", "Uninstall completed Successfully", "<Next> pressed", "Done",
    };
    EXPECT_EQ(expected, Log());
}

// A file that stays because another program holds it open: the memo and the log say that
// the removal ended with errors; Next still becomes Finish.
TEST_F(FlowTest, ARemovalThatLeavesAFileSaysItEndedWithErrors) {
    ReadyInStep2();
    const std::string busy = dir.File("AppData\\busy.txt");
    WriteFileBytes(busy, "b");
    AddCommand("delete \"%AppData%\\busy.txt\"");
    // Held exclusively, the file cannot be deleted while the removal runs.
    HANDLE held = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    dlg->BNextClick(&dlg->BNext);
    CloseHandle(held);

    EXPECT_EQ(3, dlg->Step);
    EXPECT_EQ("Uninstall completed with errors, see Uninstall.log", dlg->MemoAccept.Text());
    EXPECT_EQ("Finish", dlg->BNext.Caption());
    EXPECT_TRUE(dlg->BNext.Enabled());
    EXPECT_TRUE(PathExists(busy));
    std::vector<std::string> expected = {
        "<Next> pressed", "Removing Files (1)...", "Deleting file: " + busy, "    Unable not delete file",
        "  -> " + SystemErrorText(ERROR_SHARING_VIOLATION), "Uninstall completed with errors, see Uninstall.log",
    };
    EXPECT_EQ(expected, Log());
}

// In Step 1 Next only logs, and no command runs.
TEST_F(FlowTest, NextInStep1OnlyLogsThePress) {
    AddCommand("delete \"%AppData%\\a.txt\"");
    WriteFileBytes(dir.File("AppData\\a.txt"), "a");
    dlg->BNextClick(&dlg->BNext);
    EXPECT_EQ(std::vector<std::string>{"<Next> pressed"}, Log());
    EXPECT_EQ(1, dlg->Step);
    EXPECT_TRUE(PathExists(dir.File("AppData\\a.txt")));
    EXPECT_TRUE(Shown());
}

TEST_F(FlowTest, AbortInStep2LogsAndClosesWithoutRemoving) {
    ReadyInStep2();
    WriteFileBytes(dir.File("AppData\\a.txt"), "a");
    AddCommand("delete \"%AppData%\\a.txt\"");
    dlg->BCancel.Click();

    EXPECT_EQ(std::vector<std::string>{"User aborting..."}, Log());
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(PathExists(dir.File("AppData\\a.txt")));
}

// A click handler has no handling of its own: the application's report shows the failure
// and what the handler had not yet done stays undone.
TEST_F(FlowTest, AFailureInAClickGoesToTheApplicationsReport) {
    ReadyInStep2();
    // The first log line of each click fails, so each click produces one report box and changes
    // nothing: Step 2, "Next" and the shown window stay.
    CreateDirectoryA(dlg->LogFile.c_str(), nullptr);
    MessageBoxRecorder boxes;
    dlg->BNext.Click();
    dlg->BCancel.Click();

    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("Error", boxes.Boxes()[0].title);
    EXPECT_EQ("File access denied", boxes.Boxes()[0].text);
    EXPECT_EQ("File access denied", boxes.Boxes()[1].text);
    EXPECT_EQ(2, dlg->Step);
    EXPECT_EQ("Next", dlg->BNext.Caption());
    EXPECT_TRUE(dlg->BNext.Enabled());
    EXPECT_TRUE(Shown());
}

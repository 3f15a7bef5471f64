// The checks before the agreement, met as a user meets them: Word still running, a Word
// version outside the configured bounds, no Word, an old .NET Framework, and a kit without
// its configuration file. The real VeridanSetup.exe answers through its message boxes.
// KIT_SHARED_REGISTRY: sets Office, .NET and App Paths keys and the https handler of the machine.
#include "E2eKit.h"
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Counts the lines that equal the text exactly, since a bool adds 0 or 1; two rounds of the Word
// question, for example, give 2.
int Count(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) count += line == text;
    return count;
}

// The exit code is 1 after a failed check, 2 after the user's Abort.
void ExpectClosedByItself(drv::Process& setup, const ScratchKit& kit, DWORD exitCode) {
    // The wait comes first, since ExitCode reads STILL_ACTIVE while the setup runs and the log may
    // still be growing.
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), exitCode);
    std::vector<std::string> log = kit.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    // Neither a "<Next> pressed" line nor an "Executing inifile" line may appear, and the
    // Uninstall key must be absent: the run ended inside the checks, before anything was installed
    // or registered.
    EXPECT_EQ(IndexOf(log, "<Next> pressed"), -1);
    EXPECT_EQ(IndexOfPrefix(log, "Executing inifile"), -1);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit.UninstallKey()));
}

}  // namespace

TEST(SetupChecks, WordRunningAsksAgainAfterRetryAndGoesOnOnceItIsClosed) {
    ScratchKit kit("word-retry");
    drv::Process word;
    ASSERT_TRUE(word.Start(kit.WordExe(), "", ""));
    ASSERT_TRUE(drv::WaitFor([&] { return FileHere(kit.WordExe() + ".ready"); }));

    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));
    const std::string question = KitMessage(kit.MessagesFile(), 2);
    // In round 0, Retry is pressed while Word still runs, so the same question must come back. In
    // round 1, Word is stopped before Retry, so the check passes and the run goes on.
    for (int round = 0; round < 2; ++round) {
        drv::Box box;
        ASSERT_TRUE(drv::WaitBox(setup.Id(), box)) << "round " << round;
        EXPECT_EQ(box.title, "Confirm");
        EXPECT_EQ(box.text, question);
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Abort", "Retry"}));
        if (round == 1) {
            ASSERT_TRUE(kit.StopWord());
        }
        ASSERT_TRUE(drv::PressBoxButton(box, "Retry"));
    }

    SetupWindow window;
    ASSERT_TRUE(drv::WaitFor([&] { return window.Find(setup.Id()) && drv::IsShown(window.accept); }))
        << "the run did not go on to the agreement";
    std::vector<std::string> log = kit.Log();
    // The question line is logged once per round, so exactly twice. The "not found" line must come
    // after the first "found" line. The version line is looked up with closed as the third
    // argument, which ties it to the check that passed.
    EXPECT_EQ(Count(log, "winword.exe found in processes, message showed to user (2)"), 2);
    int closed = IndexOf(log, "winword.exe not found in processes");
    EXPECT_GT(closed, IndexOf(log, "winword.exe found in processes, message showed to user (2)"));
    EXPECT_NE(IndexOfPrefix(log, "Word Version: 16", closed), -1);

    // Abort at the agreement step counts as the user's cancel, so the exit code is 2.
    drv::Click(window.abort);
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), 2u);
}

// Abort at the Word question, before the agreement step is reached.
TEST(SetupChecks, WordRunningAndAbortClosesWithoutTheAgreement) {
    ScratchKit kit("word-abort");
    drv::Process word;
    ASSERT_TRUE(word.Start(kit.WordExe(), "", ""));
    ASSERT_TRUE(drv::WaitFor([&] { return FileHere(kit.WordExe() + ".ready"); }));

    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));
    drv::Box box;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), box));
    EXPECT_EQ(box.text, KitMessage(kit.MessagesFile(), 2));
    SetupWindow window;
    ASSERT_TRUE(window.Find(setup.Id()));
    // The main form already exists while the box is up, but its agreement and memo controls are
    // not shown yet.
    EXPECT_FALSE(drv::IsShown(window.accept));
    EXPECT_FALSE(drv::IsShown(window.memo));
    ASSERT_TRUE(drv::PressBoxButton(box, "Abort"));

    ExpectClosedByItself(setup, kit, 2);
    std::vector<std::string> log = kit.Log();
    ASSERT_GE(log.size(), 2u);
    // The abort line is the last but one, because ExpectClosedByItself has checked that the
    // closing line ends the log.
    EXPECT_EQ(log[log.size() - 2], "User Aborted Setup in Word opened form");
    EXPECT_EQ(IndexOfPrefix(log, "Word Version: "), -1) << "no check after the abort";
    EXPECT_TRUE(word.Running()) << "the setup leaves Word alone";
}

// Word's version outside MinWordVer..MaxWordVer: message 5 names the version; only Yes goes on.
struct VersionCase {
    // key is the Install bound that is set, and value is its number. logLine is the line that must
    // be logged, answer is the button to press, and goesOn says whether the agreement step must
    // follow.
    const char* name;
    const char* key;        // the bound that Word 2016 misses
    const char* value;
    const char* logLine;
    const char* answer;
    bool goesOn;
};

class SetupWordVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(SetupWordVersion, OutOfBoundsAsksWithTheVersionFilledIn) {
    const VersionCase& c = GetParam();
    ScratchKit kit(std::string("version-") + c.name);
    kit.SetIni("Install", c.key, c.value);
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    drv::Box box;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), box));
    EXPECT_EQ(box.title, "Confirm");
    EXPECT_EQ(box.text, Replaced(KitMessage(kit.MessagesFile(), 5), "{version}", "2016"));
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    // This guards against a placeholder that was left unfilled, apart from the exact comparison
    // above.
    EXPECT_EQ(box.text.find("{version}"), std::string::npos);
    ASSERT_TRUE(drv::PressBoxButton(box, c.answer));

    // Yes leads on to the agreement, and Abort there ends with 2. No makes the setup close by
    // itself with 1.
    if (c.goesOn) {
        SetupWindow window;
        ASSERT_TRUE(drv::WaitFor([&] { return window.Find(setup.Id()) && drv::IsShown(window.accept); }));
        drv::Click(window.abort);
        ASSERT_TRUE(setup.WaitExit());
        EXPECT_EQ(setup.ExitCode(), 2u);
    } else {
        ExpectClosedByItself(setup, kit, 1);
    }
    EXPECT_NE(IndexOf(kit.Log(), c.logLine), -1) << c.logLine;
}

// Each case's name becomes its test name. Yes is tried only with the Max bound.
INSTANTIATE_TEST_SUITE_P(
    Bounds, SetupWordVersion,
    testing::Values(
        VersionCase{"MaxNo", "MaxWordVer", "15", "Old Word version (Max) - message (5) showed to user: 2016", "No", false},
        VersionCase{"MinNo", "MinWordVer", "17", "Old Word version (Min) - message (5) showed to user: 2016", "No", false},
        VersionCase{"MaxYes", "MaxWordVer", "15", "Old Word version (Max) - message (5) showed to user: 2016", "Yes", true}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// With Word version 0, the log reads "Version not identified" and message 4 asks whether to go on;
// No ends the run with exit code 1.
TEST(SetupChecks, NoWordAsksMessage4AndNoCloses) {
    ScratchKit kit("no-word");
    kit.SetWordVersion(0);
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    drv::Box box;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), box));
    EXPECT_EQ(box.title, "Confirm");
    EXPECT_EQ(box.text, KitMessage(kit.MessagesFile(), 4));
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    ASSERT_TRUE(drv::PressBoxButton(box, "No"));

    ExpectClosedByItself(setup, kit, 1);
    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOf(log, "Word Version: 0 - Version not identified"), -1);
    EXPECT_NE(IndexOf(log, "Word not installed - message (4) showed to user"), -1);
}

// With .NET 3.5, error message 6 comes first, then information message 7. The log must hold them
// in that same order.
TEST(SetupChecks, OldDotNetShowsMessages6And7AndHandsTheDownloadPageToTheShell) {
    ScratchKit kit("dotnet");
    kit.SetDotNet(DotNet::V35);
    kit.InstallBrowserStandIn();
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    drv::Box error;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), error));
    EXPECT_EQ(error.title, "Error");
    EXPECT_EQ(error.text, KitMessage(kit.MessagesFile(), 6));
    ASSERT_TRUE(drv::PressBoxButton(error, "OK"));
    drv::Box info;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), info));
    EXPECT_EQ(info.title, "Information");
    EXPECT_EQ(info.text, KitMessage(kit.MessagesFile(), 7));
    ASSERT_TRUE(drv::PressBoxButton(info, "OK"));
    // A shell that cannot open the page shows its own error box; answer whatever comes.
    AnswerBoxesUntilExit(setup);

    ExpectClosedByItself(setup, kit, 1);
    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOf(log, ".Net Version: 3.5"), -1);
    int shown6 = IndexOf(log, "ErrorDlg(6): " + OnOneLine(KitMessage(kit.MessagesFile(), 6)));
    int shown7 = IndexOf(log, "MsgDlg(7): " + OnOneLine(KitMessage(kit.MessagesFile(), 7)));
    EXPECT_NE(shown6, -1);
    EXPECT_GT(shown7, shown6);

    ASSERT_TRUE(drv::WaitFor([&] { return FileHere(kit.BrowserExe() + ".args.txt"); }))
        << "the download page never reached the browser";
    std::vector<std::string> page = FileLines(kit.BrowserExe() + ".args.txt");
    ASSERT_EQ(page.size(), 1u);
    // rfind with position 0 is a prefix test; the leading quote means the address reaches the
    // browser quoted, as its single argument.
    EXPECT_EQ(page[0].rfind("\"https://dotnet.microsoft.com/", 0), 0u) << page[0];
}

// Without a configuration file, the box appears before the main form does and no check runs.
TEST(SetupChecks, NoConfigurationFileShowsTheErrorBeforeTheWindowThenCloses) {
    ScratchKit kit("no-config");
    kit.DeleteIni();
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    drv::Box box;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), box));
    EXPECT_EQ(box.title, "Error");
    // The box separates its two lines with "\r", while the log line shows them joined by a space.
    EXPECT_EQ(box.text, "Error installing Veridane\rConfig file not found");
    EXPECT_FALSE(drv::IsShown(drv::FindTopWindow(setup.Id(), "TMainSetupDlg"))) << "the box comes before the window";
    ASSERT_TRUE(drv::PressBoxButton(box, "OK"));

    ASSERT_TRUE(setup.WaitExit()) << "the window did not close by itself";
    EXPECT_EQ(setup.ExitCode(), 1u);
    std::vector<std::string> log = kit.Log();
    ASSERT_GE(log.size(), 3u);
    // The last three log lines must be the failed search for the file pattern, the box's line and
    // the closing line, in that order.
    EXPECT_EQ(log[log.size() - 3], "Inifile not found: " + kit.Dir() + "\\/VeridanSetup_*.ini");
    EXPECT_EQ(log[log.size() - 2], "ErrorDlg(): Error installing Veridane Config file not found");
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    EXPECT_EQ(IndexOfPrefix(log, "winword.exe"), -1) << "no check runs";
}

// A failure inside the checks (here Word's App Paths entry holds a number where a path
// belongs): the error box and its log line; a shown window then stays for the user to close,
// a hidden one (Visible 0) closes by itself after the box.
class SetupCheckFailure : public testing::TestWithParam<bool> {};

// The parameter chooses a shown window or, with Visible set to 0, a hidden one. The broken App
// Paths entry makes the checks throw an exception.
TEST_P(SetupCheckFailure, ErrorBoxThenShownWindowStaysOrHiddenOneCloses) {
    const bool visible = GetParam();
    ScratchKit kit(visible ? "failure-shown" : "failure-hidden");
    if (!visible) kit.SetIni("Options", "Visible", "0");
    kit.BreakWordAppPath();
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    drv::Box box;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), box));
    const std::string lead = "Error occurred during installation: \r";
    EXPECT_EQ(box.title, "Error");
    // The box text must start with the fixed lead. What follows it is the exception's message,
    // which must then appear in the log.
    ASSERT_EQ(box.text.rfind(lead, 0), 0u) << box.text;
    const std::string failure = box.text.substr(lead.size());
    EXPECT_FALSE(failure.empty());
    ASSERT_TRUE(drv::PressBoxButton(box, "OK"));

    // The lambda reads the log afresh on each call, so WaitFor can poll it. The exception line
    // must come directly after the box's line.
    auto exceptionLogged = [&] {
        std::vector<std::string> log = kit.Log();
        int shown = IndexOf(log, "ErrorDlg(): " + OnOneLine(box.text));
        return shown != -1 && IndexOf(log, "Exception in TMainSetupDlg.StartInstalation(): " + failure) == shown + 1;
    };
    // With the window shown, the form stays up with Accept hidden and Next and Abort disabled, and
    // the process keeps running.
    if (visible) {
        ASSERT_TRUE(drv::WaitFor(exceptionLogged));
        SetupWindow window;
        ASSERT_TRUE(window.Find(setup.Id()));
        EXPECT_TRUE(setup.Running());
        EXPECT_TRUE(drv::IsShown(window.form));
        EXPECT_FALSE(drv::IsShown(window.accept));
        EXPECT_FALSE(drv::IsEnabled(window.next));
        EXPECT_FALSE(drv::IsEnabled(window.abort));
        // Next at this stage only logs (Wine lets the click through to the disabled button).
        drv::Click(window.next);
        // The click only adds this line and changes nothing else, so the setup is still running
        // afterwards.
        ASSERT_TRUE(drv::WaitFor([&] { return kit.Log().back() == "<Next> pressed"; }));
        EXPECT_TRUE(setup.Running());
        // The user closes the window with its close box.
        PostMessageA(window.form, WM_CLOSE, 0, 0);
        ASSERT_TRUE(setup.WaitExit());
        // Closing with the close box still gives exit code 1, and it adds no line after "<Next>
        // pressed".
        EXPECT_EQ(setup.ExitCode(), 1u) << "the failure outranks the close box";
        EXPECT_EQ(kit.Log().back(), "<Next> pressed") << "the close box writes no line";
    } else {
        // The callback runs while the boxes are being answered and records whether the main form
        // was ever shown; it must never be.
        bool windowShown = false;
        AnswerBoxesUntilExit(setup, nullptr, [&] {
            if (drv::IsShown(drv::FindTopWindow(setup.Id(), "TMainSetupDlg"))) windowShown = true;
        });
        ASSERT_TRUE(setup.WaitExit()) << "the hidden window did not close after the box";
        EXPECT_EQ(setup.ExitCode(), 1u);
        EXPECT_FALSE(windowShown);
        EXPECT_TRUE(exceptionLogged());
        std::vector<std::string> log = kit.Log();
        // The exception line comes directly before the closing line.
        EXPECT_EQ(log[log.size() - 2], "Exception in TMainSetupDlg.StartInstalation(): " + failure);
        EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    }
    // In both branches nothing was executed from the configuration and no Uninstall key was
    // written.
    EXPECT_EQ(IndexOfPrefix(kit.Log(), "Executing inifile"), -1);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit.UninstallKey()));
}

// testing::Bool gives false, then true; they are named "Hidden" and "Shown".
INSTANTIATE_TEST_SUITE_P(Window, SetupCheckFailure, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Shown" : "Hidden");
                         });

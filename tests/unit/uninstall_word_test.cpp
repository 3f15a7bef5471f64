// Word before the removal: the Word-closed check with the winword.exe stand-in, the version
// probe on HKLM Office keys and the user folders on HKCU Office keys (KIT_SHARED_REGISTRY:
// other tests run a winword.exe and write Office keys too).
#include "Dialogs.h"
#include "LibraryTestHelpers.h"
#include "UninstallTestHelpers.h"

using untest::DialogTest;
using untest::TestKey;

namespace {

// The prefix of the HKLM keys that the version probe reads; each case appends its own key.
const char kOffice[] = "SOFTWARE\\Microsoft\\Office\\";

class WordTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // No file is written at this path, so LoadMessages uses the built-in list and GetMsg(2) is
        // its Word text with "|" turned into "\r".
        dlg->MessagesFile = dir.File("English_Messages.txt");
        dlg->LoadMessages();
    }
    // A copy of the stand-in of that bitness, so that its stop file is this test's own.
    std::string WordCopy(int bits = kBuildBits) {
        CreateDirectoryA(dir.File("Office").c_str(), nullptr);
        std::string exe = dir.File("Office\\winword.exe");
        // FALSE lets the copy replace an earlier one; a failed copy is only an EXPECT, and the
        // caller's Started assertion then stops the test.
        EXPECT_TRUE(CopyFileA(FixturePath("winword.exe", bits).c_str(), exe.c_str(), FALSE)) << exe;
        return exe;
    }
    // While Word runs, the check asks once and the user chooses Abort.
    void ExpectAskedOnceAndAborted() {
        MessageBoxRecorder boxes;
        // One queued Abort ends the check after a single question, so the log holds one found line
        // and then the abort line.
        boxes.QueueAnswer(mrAbort);
        EXPECT_FALSE(dlg->CheckWordClosed());
        EXPECT_EQ(1u, boxes.Boxes().size());
        std::vector<std::string> expected = {"winword.exe found in processes",
                                             "User Aborted Uninstall in Word opened form"};
        EXPECT_EQ(expected, Log());
    }
    // A running Word of that bitness is asked to close, also the 64-bit one that the 32-bit
    // uninstaller sees by its image name only.
    void ExpectWordOfBitnessAskedToClose(int bits) {
        kittest::RunningWaiter word(WordCopy(bits));
        ASSERT_TRUE(word.Started());
        ExpectAskedOnceAndAborted();
    }
};

}  // namespace

TEST_F(WordTest, WithWordClosedTheCheckPassesWithoutAQuestion) {
    MessageBoxRecorder boxes;
    EXPECT_TRUE(dlg->CheckWordClosed());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(std::vector<std::string>{"winword.exe not found in processes"}, Log());
}

TEST_F(WordTest, WhileWordRunsTheQuestionComesAgainUntilAbort) {
    kittest::RunningWaiter word(WordCopy());
    ASSERT_TRUE(word.Started());
    MessageBoxRecorder boxes;
    // Each Retry makes the check look at the processes again: two Retries and an Abort give three
    // questions and three found lines before the abort line.
    boxes.QueueAnswer(mrRetry);
    boxes.QueueAnswer(mrRetry);
    boxes.QueueAnswer(mrAbort);

    EXPECT_FALSE(dlg->CheckWordClosed());

    ASSERT_EQ(3u, boxes.Boxes().size());
    for (const MessageBoxRecorder::Box& box : boxes.Boxes()) {
        EXPECT_EQ("Confirm", box.title);
        EXPECT_EQ(dlg->GetMsg(2), box.text);
        EXPECT_EQ(MsgDlgType::Confirmation, box.type);
        EXPECT_EQ(MsgDlgButtons::AbortRetry, box.buttons);
    }
    std::vector<std::string> expected = {
        "winword.exe found in processes",
        "winword.exe found in processes",
        "winword.exe found in processes",
        "User Aborted Uninstall in Word opened form",
    };
    EXPECT_EQ(expected, Log());
}

// A Word whose module list cannot be read (the 64-bit Word seen from the 32-bit uninstaller)
// is still a running Word.
TEST_F(WordTest, WordWhoseModulesCannotBeReadIsSeen) {
    kittest::SuspendedProgram word(WordCopy());
    ASSERT_TRUE(word.Started());
    ExpectAskedOnceAndAborted();
}

TEST_F(WordTest, Running64BitWordIsAskedToClose) {
    KIT_SKIP_UNLESS_RUNS(64);
    ExpectWordOfBitnessAskedToClose(64);
}

TEST_F(WordTest, Running32BitWordIsAskedToClose) {
    KIT_SKIP_UNLESS_RUNS(32);
    ExpectWordOfBitnessAskedToClose(32);
}

TEST_F(WordTest, RetryAfterWordWasClosedPasses) {
    kittest::RunningWaiter word(WordCopy());
    ASSERT_TRUE(word.Started());
    int questions = 0;
    // The hook stops Word while the first question is open and answers Retry, so the second look
    // finds no winword.exe and the check passes after one question.
    SetMessageDlgHook([&](const std::string&, const std::string&, MsgDlgType, MsgDlgButtons) {
        ++questions;
        word.Stop();
        return static_cast<int>(mrRetry);
    });
    bool closed = dlg->CheckWordClosed();
    // The hook captures word and questions by reference, so it is removed before they go out of
    // scope.
    SetMessageDlgHook(nullptr);

    EXPECT_TRUE(closed);
    EXPECT_EQ(1, questions);
    std::vector<std::string> expected = {"winword.exe found in processes", "winword.exe not found in processes"};
    EXPECT_EQ(expected, Log());
}

TEST_F(WordTest, TheVersionProbeTriesItsFixedKeysThenScansDownTo16) {
    struct Case {
        std::vector<const char*> keys;   // below SOFTWARE\Microsoft\Office
        int version;
        const char* label;
    } cases[] = {
        {{}, 0, ""},
        {{"16.0\\Word"}, 16, "2013+"},
        {{"16.0\\Word", "14.0\\Word"}, 14, "2010"},
        {{"99.0\\Word", "16.0\\Word"}, 99, "2013+"},
        {{"17.0\\Word", "Word"}, 17, "2013+"},
        {{"Word"}, 0, "Office Basic"},
        {{"15.0\\Word", "12.0\\Word"}, 15, "2013"},
        {{"12.0\\Word", "11.0\\Word"}, 12, "2007"},
        {{"10.0\\Word"}, 10, "2002"},
        {{"9.0\\Word"}, 9, "97"},
        {{"8.0\\Word"}, 8, "95"},
        {{"13.0\\Word", "16.0"}, 0, ""},   // 13 is never probed; 16.0 without Word is no Word
    };
    // The cases rely on the probe seeing only the keys written here; an Office key of the
    // machine's own would change the results.
    ASSERT_FALSE(untest::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office"))
        << "the machine has Office keys of its own";
    // Traced: 16.0 with 14.0 gives 14, so 14 is tried before 16; 99.0 with 16.0 gives 99, so the
    // scan runs downward; 17.0 with a bare Word gives 17, and a bare Word alone gives 0 labelled
    // Office Basic.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<TestKey>> keys;
        for (const char* key : c.keys)
            keys.push_back(std::make_unique<TestKey>(HKEY_LOCAL_MACHINE, std::string(kOffice) + key));
        // Deleting the log each round leaves Log() with only this round's single line.
        DeleteFileA(dlg->LogFile.c_str());

        // Preset so the probe must write the label even when it finds nothing and leaves it empty.
        std::string label = "stale";
        int version = dlg->GetWordVersion(label);

        std::string keysText;
        for (const char* key : c.keys) keysText += std::string(key) + " ";
        EXPECT_EQ(c.version, version) << keysText;
        EXPECT_EQ(c.label, label) << keysText;
        // An empty label is logged as "Version not identified", as in "Word Version: 0 - Version
        // not identified".
        std::string line = "Word Version: " + std::to_string(c.version) + " - " +
                           (*c.label ? std::string(c.label) : std::string("Version not identified"));
        EXPECT_EQ(std::vector<std::string>{line}, Log()) << keysText;
    }
}

TEST_F(WordTest, TheUserFoldersAreReadForTheVersionFound) {
    const std::string general = "Software\\Microsoft\\Office\\77.0\\Common\\General";
    const std::string options = "Software\\Microsoft\\Office\\77.0\\Word\\Options";
    // 77 makes the HKCU paths use 77.0, a key that the probe cases above never write.
    dlg->WordVersion = 77;

    // Preset so the first calls, made before the keys exist, must clear both folders.
    dlg->TemplatesDir = "stale";
    dlg->StartupDir = "stale";
    dlg->SetTemplatesAndStatupFolder();
    dlg->SetStartupFolder();
    EXPECT_EQ("", dlg->TemplatesDir);
    EXPECT_EQ("", dlg->StartupDir);

    {
        TestKey generalKey(HKEY_CURRENT_USER, general);
        TestKey optionsKey(HKEY_CURRENT_USER, options);
        untest::SetRegString(HKEY_CURRENT_USER, general, "UserTemplates", "C:\\Tpl\\");
        untest::SetRegString(HKEY_CURRENT_USER, options, "STARTUP-PATH", "%APPDATA%\\Start");
        dlg->SetTemplatesAndStatupFolder();
        dlg->SetStartupFolder();
        EXPECT_EQ("C:\\Tpl", dlg->TemplatesDir);
        EXPECT_EQ("%APPDATA%\\Start", dlg->StartupDir);
        // ExpandPathVars puts TemplatesDir in place of %Templates% when it is set, else the
        // Microsoft\Templates folder under AppDataDir.
        EXPECT_EQ("C:\\Tpl\\x.dotm", dlg->ExpandPathVars("%Templates%\\x.dotm"));

        Registry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(registry.OpenKey(general, false));
        // An integer under UserTemplates makes the templates read throw, which is logged as an
        // exception line and leaves TemplatesDir empty; the empty STARTUP-PATH still counts as
        // found, with an empty path.
        registry.WriteInteger("UserTemplates", 5);
        registry.CloseKey();
        ASSERT_TRUE(registry.OpenKey(options, false));
        registry.WriteString("STARTUP-PATH", "");
        dlg->SetTemplatesAndStatupFolder();
        dlg->SetStartupFolder();
        EXPECT_EQ("", dlg->TemplatesDir);
        EXPECT_EQ("", dlg->StartupDir);
    }

    std::vector<std::string> log = Log();
    // Two lines per round of calls: not found, found with values, then the exception line and the
    // empty startup line.
    ASSERT_EQ(6u, log.size());
    EXPECT_EQ("Templates location not found in Registry", log[0]);
    EXPECT_EQ("Startup location not found in Registry", log[1]);
    EXPECT_EQ("Templates location found in Registry: C:\\Tpl", log[2]);
    EXPECT_EQ("Startup location found in Registry: %APPDATA%\\Start", log[3]);
    // The exception line names TMainSetupDlg as written, and the size check below proves that a
    // message follows the prefix.
    EXPECT_EQ(0u, log[4].find("Exception in TMainSetupDlg.SetTemplatesAndStatupFolder(): ")) << log[4];
    EXPECT_GT(log[4].size(), std::string("Exception in TMainSetupDlg.SetTemplatesAndStatupFolder(): ").size());
    EXPECT_EQ("Startup location found in Registry: ", log[5]);
}

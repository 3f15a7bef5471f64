// The setup's numbered messages (file, defaults, placeholders) and its error and
// information boxes with their log lines.
#include "frmMainSetup.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// GetMsg returns this for any number that has no entry in the message list.
const char kNotDefined[] = "Message not defined";

// LoadMessages uses these default texts when no file is present; '|' marks a line break that
// GetMsg turns into CR.
const std::string kDefault2 =
    "To continue setup you must close Microsoft Word|Please ensure you have closed any running instances of "
    "Microsoft Word/Microsoft Mail before selecting \"Retry\".";
const std::string kDefault4 =
    "Veridane setup didn't identify Microsoft Word on this computer.|If you know that Microsoft Word is "
    "Installed you can press <YES> to Continue.";
const std::string kDefault5 =
    "Setup has detected on this computer Word version which is not supported by VERIDANE|The version is: "
    "{version} |If you are using a different version press 'YES' to Continue";
const std::string kDefault6 = "Setup can't be completed because .Net FrameWork 4 is not installed on this computer.";
const std::string kDefault7 = "You can download .Net from Microsoft site for free";
const std::string kDefault9 = "Installing SQLite ODBC Driver";
const std::string kDefault10 = "SQLite ODBC Driver was not installed successfully";
const std::string kDefault11 =
    "One or more files were not copied successfully, please send log file to mail: {Mail}";
const std::string kDefault12 =
    "Veridan was not found on this computer.|In order to use this update you need to install Veridan first.";
const std::string kDefault13 = "Installation completed successfully";
const std::string kDefault14 = "Installation ended with error";

// Applies the same changes GetMsg makes: each '|' becomes CR and each "{Mail}" becomes the mail
// text, matched by case. For example, "a|{Mail}" with mail "x" gives "a\rx".
std::string Shown(std::string text, const std::string& mail) {
    for (char& c : text)
        if (c == '|') c = '\r';
    size_t at;
    while ((at = text.find("{Mail}")) != std::string::npos) text.replace(at, 6, mail);
    return text;
}

class SetupMessagesTest : public ::testing::Test {
protected:
    SetupMessagesTest() {
        ReportLogError = true;
        dlg.LogFile = dir.File("VeridanSetup.log");
        dlg.MessagesFile = dir.File("English_Messages.txt");
        dlg.Mail = "support@veridane.example";
    }

    void LoadFile(const std::string& bytes) {
        // The file is written before loading, so each test controls the exact bytes LoadMessages
        // reads.
        WriteFileBytes(dlg.MessagesFile, bytes);
        dlg.LoadMessages();
    }

    ScratchDir dir;
    TMainSetupDlg dlg;
};

TEST_F(SetupMessagesTest, WithoutAFileTheDefaultsServe) {
    // No messages file exists, so the list is built from the defaults alone, with 25 entries for
    // numbers 0 to 24.
    dlg.LoadMessages();
    ASSERT_NE(dlg.MessageList, nullptr);
    EXPECT_EQ(dlg.MessageList->Count(), 25);

    const std::vector<std::pair<int, std::string>> defaults = {
        {2, kDefault2},   {4, kDefault4},   {5, kDefault5},   {6, kDefault6},   {7, kDefault7},   {9, kDefault9},
        {10, kDefault10}, {11, kDefault11}, {12, kDefault12}, {13, kDefault13}, {14, kDefault14},
    };
    for (const auto& d : defaults) {
        // Strings holds the raw default with its '|' and placeholders; only GetMsg converts them.
        EXPECT_EQ(dlg.MessageList->Strings(d.first), d.second) << "message " << d.first;
        EXPECT_EQ(dlg.GetMsg(d.first), Shown(d.second, dlg.Mail)) << "message " << d.first;
    }
    EXPECT_EQ(dlg.GetMsg(6), "Setup can't be completed because .Net FrameWork 4 is not installed on this computer.");

    // These numbers have an entry in the list but no default text, so GetMsg returns an empty text
    // and not kNotDefined.
    for (int n : {0, 1, 3, 8, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) EXPECT_EQ(dlg.GetMsg(n), "") << "message " << n;
    // The list ends at index 24, so 25 has no entry.
    EXPECT_EQ(dlg.GetMsg(25), kNotDefined);
    // Nothing is logged for a missing file.
    EXPECT_FALSE(PathExists(dlg.LogFile));
}

TEST_F(SetupMessagesTest, LinesOfTheFile) {
    LoadFile(
        "Veridane messages\r\n"                    // 0: heading
        "1;  first message  \r\n"                  // 1: trimmed
        "2;\r\n"                                   // 2: only its number: default
        "3;\r\n"                                   // 3: only its number, no default
        "\r\n"                                     // 4: empty: default
        "5; \r\n"                                  // 5: not exactly "5;": empty
        "06;\r\n"                                  // 6: not exactly "6;": empty
        "7;  text ; and more  \r\n"                // 7: outer blanks gone, second ";" kept
        "8;\ttabbed\t\r\n"                         // 8: control characters trimmed as well
        "10;Nine\r\n"                              // 9: position decides, not the number
        "  no semicolon here  \r\n"                // 10: kept whole with its blanks
        "11;Write to {Mail} or {mail}|{Mail}\r\n"  // 11
        "12;Line one|Line two|\r\n"                // 12
        "13;\n"                                    // 13: LF ends a line: default
        "14;Fourteen\r"                            // 14: CR ends a line
        "15;Fifteen\r\n");
    // The file has sixteen lines, and the list is filled up to 25 entries.
    ASSERT_EQ(dlg.MessageList->Count(), 25);

    struct Case {
        int number;
        std::string text;
    };
    const Case cases[] = {
        {0, "Veridane messages"},
        {1, "first message"},
        {2, Shown(kDefault2, dlg.Mail)},
        {3, ""},
        {4, Shown(kDefault4, dlg.Mail)},
        {5, ""},
        {6, ""},
        {7, "text ; and more"},
        {8, "tabbed"},
        {9, "Nine"},
        {10, "  no semicolon here  "},
        {11, "Write to support@veridane.example or {mail}\rsupport@veridane.example"},
        {12, "Line one\rLine two\r"},
        {13, kDefault13},
        {14, "Fourteen"},
        {15, "Fifteen"},
        {16, ""},
        {24, ""},
        {25, kNotDefined},
    };
    for (const Case& c : cases) EXPECT_EQ(dlg.GetMsg(c.number), c.text) << "message " << c.number;
}

TEST_F(SetupMessagesTest, ALongerFileKeepsAllItsLinesAndEndsAtNul) {
    std::string bytes = "heading\r\n";
    for (int n = 1; n <= 30; ++n) bytes += std::to_string(n) + ";Text " + std::to_string(n) + "\r\n";
    // Reading stops at the NUL, so "32;after NUL" never becomes an entry.
    bytes += std::string("31;Before NUL") + '\0' + "32;after NUL\r\n";
    LoadFile(bytes);

    // A file longer than 25 lines keeps all its lines: the heading plus 31 messages give 32
    // entries.
    ASSERT_EQ(dlg.MessageList->Count(), 32);
    EXPECT_EQ(dlg.GetMsg(6), "Text 6");
    EXPECT_EQ(dlg.GetMsg(30), "Text 30");
    EXPECT_EQ(dlg.GetMsg(31), "Before NUL");
    // The last index is 31, so 32 has no entry.
    EXPECT_EQ(dlg.GetMsg(32), kNotDefined);
}

TEST_F(SetupMessagesTest, AShortFileIsFilledUpWithDefaultsAndEmptyLines) {
    // The last line counts without a line break, and entries 2 to 24 are filled with defaults or
    // left empty.
    LoadFile("heading\r\n1;One");
    ASSERT_EQ(dlg.MessageList->Count(), 25);
    EXPECT_EQ(dlg.GetMsg(1), "One");
    EXPECT_EQ(dlg.GetMsg(6), kDefault6);
    EXPECT_EQ(dlg.GetMsg(11), Shown(kDefault11, dlg.Mail));
    EXPECT_EQ(dlg.GetMsg(15), "");
}

TEST_F(SetupMessagesTest, MessageNumbersWithoutALine) {
    // The list is not built before LoadMessages, so every number is undefined.
    EXPECT_EQ(dlg.GetMsg(6), kNotDefined) << "before the messages are loaded";
    dlg.LoadMessages();
    // Negative numbers and numbers past the last index both give kNotDefined.
    for (int n : {-1, -100, 25, 1000}) EXPECT_EQ(dlg.GetMsg(n), kNotDefined) << n;
}

TEST_F(SetupMessagesTest, MailIsFilledInEveryMessage) {
    dlg.Mail = "Unknown";
    LoadFile("h\r\n1;{Mail}{Mail}\r\n2;a {Mail} b\r\n");
    // Both placeholders in one message are replaced.
    EXPECT_EQ(dlg.GetMsg(1), "UnknownUnknown");
    EXPECT_EQ(dlg.GetMsg(2), "a Unknown b");
    // Message 11 comes from the defaults because the file is short, and its placeholder is
    // replaced as well.
    EXPECT_EQ(dlg.GetMsg(11), "One or more files were not copied successfully, please send log file to mail: Unknown");
    // The Word-version label is the version check's own placeholder.
    EXPECT_NE(dlg.GetMsg(5).find("{version}"), std::string::npos);
}

TEST_F(SetupMessagesTest, AFileThatCannotBeReadLeavesEveryMessageUndefined) {
    WriteFileBytes(dlg.MessagesFile, "h\r\n1;One\r\n");
    // Share mode 0 keeps LoadMessages from reading the file while this handle is open.
    HANDLE locked = CreateFileA(dlg.MessagesFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    dlg.LoadMessages();
    CloseHandle(locked);

    ASSERT_NE(dlg.MessageList, nullptr);
    // The failed load leaves an empty list, not a null one, so every number is undefined, even
    // those that have defaults.
    EXPECT_EQ(dlg.MessageList->Count(), 0);
    EXPECT_EQ(dlg.GetMsg(1), kNotDefined);
    EXPECT_EQ(dlg.GetMsg(6), kNotDefined);
    std::vector<std::string> log = LogTexts(dlg.LogFile);
    ASSERT_EQ(log.size(), 1u);
    // rfind at position 0 tests for the prefix; the check below requires some exception text after
    // it.
    EXPECT_EQ(log[0].rfind("Exception in TMainSetupDlg.LoadMessages(): ", 0), 0u) << log[0];
    EXPECT_GT(log[0].size(), std::string("Exception in TMainSetupDlg.LoadMessages(): ").size());
}

// ---- Boxes ----------------------------------------------------------------------------------

TEST_F(SetupMessagesTest, EachBoxLogsItsLine) {
    // Message 1 holds a '|', so the box shows CR while the log line shows a blank.
    LoadFile("h\r\n1;First|second\r\n");
    struct Case {
        const char* call;
        std::function<void()> show;
        MsgDlgType type;
        std::string boxText;
        std::string logLine;
    };
    // The log line starts with the call's name and number in parentheses, with empty parentheses
    // for plain text and for number -1, while number 0 still appears as "(0)". Each CR in the box
    // text becomes a blank in the log.
    const std::vector<Case> cases = {
        {"ErrorDlg(6)", [&] { dlg.ErrorDlg(6); }, MsgDlgType::Error, kDefault6, "ErrorDlg(6): " + kDefault6},
        {"ErrorDlg(1)", [&] { dlg.ErrorDlg(1); }, MsgDlgType::Error, "First\rsecond", "ErrorDlg(1): First second"},
        {"ErrorDlg(11)", [&] { dlg.ErrorDlg(11); }, MsgDlgType::Error, Shown(kDefault11, dlg.Mail),
         "ErrorDlg(11): " + Shown(kDefault11, dlg.Mail)},
        {"ErrorDlg(text)", [&] { dlg.ErrorDlg("Error installing Veridane\rList index out of bounds (3)"); },
         MsgDlgType::Error, "Error installing Veridane\rList index out of bounds (3)",
         "ErrorDlg(): Error installing Veridane List index out of bounds (3)"},
        {"ErrorDlg(40)", [&] { dlg.ErrorDlg(40); }, MsgDlgType::Error, kNotDefined, "ErrorDlg(40): Message not defined"},
        {"MsgDlg(7)", [&] { dlg.MsgDlg(7); }, MsgDlgType::Information, kDefault7, "MsgDlg(7): " + kDefault7},
        {"MsgDlg(12)", [&] { dlg.MsgDlg(12); }, MsgDlgType::Information, Shown(kDefault12, dlg.Mail),
         "MsgDlg(12): Veridan was not found on this computer. In order to use this update you need to install "
         "Veridan first."},
        {"MsgDlg(text, 9)", [&] { dlg.MsgDlg(dlg.GetMsg(9) + "\r64 bits", 9); }, MsgDlgType::Information,
         "Installing SQLite ODBC Driver\r64 bits", "MsgDlg(9): Installing SQLite ODBC Driver 64 bits"},
        {"MsgDlg(text, -1)", [&] { dlg.MsgDlg("Plain notice", -1); }, MsgDlgType::Information, "Plain notice",
         "MsgDlg(): Plain notice"},
        {"MsgDlg(text, 0)", [&] { dlg.MsgDlg("Zero", 0); }, MsgDlgType::Information, "Zero", "MsgDlg(0): Zero"},
    };

    for (const Case& c : cases) {
        // The log is deleted before each case, so each case sees only its own line.
        DeleteFileA(dlg.LogFile.c_str());
        MessageBoxRecorder boxes;
        c.show();
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.call;
        const MessageBoxRecorder::Box& box = boxes.Boxes()[0];
        EXPECT_EQ(box.type, c.type) << c.call;
        EXPECT_EQ(box.buttons, MsgDlgButtons::OK) << c.call;
        EXPECT_EQ(box.title, c.type == MsgDlgType::Error ? "Error" : "Information") << c.call;
        EXPECT_EQ(box.text, c.boxText) << c.call;
        EXPECT_EQ(LogTexts(dlg.LogFile), (std::vector<std::string>{c.logLine})) << c.call;
    }
}

TEST_F(SetupMessagesTest, TheLineIsWrittenOnlyOnceTheBoxIsClosed) {
    dlg.LoadMessages();
    std::vector<std::vector<std::string>> logWhileShown;
    // The hook replaces the real box: it records what the log holds while the box is up and
    // returns mrOk as if OK were pressed.
    SetMessageDlgHook([&](const std::string&, const std::string&, MsgDlgType, MsgDlgButtons) {
        logWhileShown.push_back(PathExists(dlg.LogFile) ? LogTexts(dlg.LogFile) : std::vector<std::string>{});
        return static_cast<int>(mrOk);
    });
    dlg.ErrorDlg(6);
    dlg.MsgDlg(7);
    dlg.ErrorDlg("text");
    dlg.MsgDlg("text", 9);
    SetMessageDlgHook(nullptr);

    ASSERT_EQ(logWhileShown.size(), 4u);
    // Each call adds its line only after the box returns, so the log seen by box k holds the k
    // lines written before it.
    EXPECT_TRUE(logWhileShown[0].empty());
    EXPECT_EQ(logWhileShown[1].size(), 1u);
    EXPECT_EQ(logWhileShown[2].size(), 2u);
    EXPECT_EQ(logWhileShown[3].size(), 3u);
    // After the last box has closed, all four lines are present.
    EXPECT_EQ(LogTexts(dlg.LogFile).size(), 4u);
}

}  // namespace

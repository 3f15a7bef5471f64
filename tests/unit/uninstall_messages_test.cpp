// The uninstaller's messages and run log: built-in lines, the messages file taken as it
// stands, the log line format, and a log failure that passes to the caller.
#include "Exception.h"
#include "MyLib.h"
#include "UninstallTestHelpers.h"
#include <regex>

using untest::DialogTest;

namespace {

// Built-in texts to be compared exactly, including the \r inside message 2.
const char kMessage2[] =
    "To continue setup you must close Microsoft Word\rPlease ensure you have closed any running instances of "
    "Microsoft Word/Microsft Mail before selecting \"Retry\".";
const char kMessage11[] = "This will uninstall VERIDAE. Are you sure you want to continue?";

class MessagesTest : public DialogTest {};
class LogTest : public DialogTest {};

}  // namespace

// The file at this path is not written, so LoadMessages falls back to the built-in list; GetMsg
// answers "Message not defined" for any number outside 0 to 13.
TEST_F(MessagesTest, WithoutAFileTheFourteenBuiltInLinesServe) {
    dlg->MessagesFile = dir.File("English_Messages.txt");
    dlg->LoadMessages();

    ASSERT_EQ(14, dlg->MessageList->Count());
    EXPECT_EQ("Comments", dlg->GetMsg(0));
    EXPECT_EQ(kMessage2, dlg->GetMsg(2));
    EXPECT_EQ(kMessage11, dlg->GetMsg(11));
    for (int n : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) EXPECT_EQ("", dlg->GetMsg(n)) << "message " << n;
    EXPECT_EQ("Message not defined", dlg->GetMsg(14));
    EXPECT_EQ("Message not defined", dlg->GetMsg(-1));
    EXPECT_TRUE(Log().empty()) << "a missing messages file is not logged";
}

TEST_F(MessagesTest, AFileIsTakenAsItStandsWithoutDefaultsOrTrimming) {
    dlg->MessagesFile = dir.File("English_Messages.txt");
    // The position of a line gives its number and the text after the first semicolon is its
    // message; '|' becomes \r; a line without a semicolon is kept whole, and a lone \n or \r also
    // ends a line, so twelve lines define messages 0 to 11.
    WriteFileBytes(dlg->MessagesFile,
                   "Heading\r\n"
                   "1;one\r\n"
                   "2;\r\n"
                   "  no semicolon  \r\n"
                   "4; blank first;second part \r\n"
                   "5;mail {Mail}|next|\r\n"
                   "7;written on line six\n"
                   "7;seven\r"
                   "8;\r\n"
                   "9;\r\n"
                   "10;\r\n"
                   "11;\r\n");
    dlg->LoadMessages();

    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {0, "Heading"},
        {1, "one"},
        {2, ""},  // no built-in text once the file exists
        {3, "  no semicolon  "},
        {4, " blank first;second part "},
        {5, "mail {Mail}\rnext\r"},
        {6, "written on line six"},  // the position counts, not the number written
        {7, "seven"},
        {11, ""},
        {12, "Message not defined"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, dlg->GetMsg(c.number)) << "message " << c.number;
}

TEST_F(MessagesTest, AShortFileLeavesMessage11Undefined) {
    dlg->MessagesFile = dir.File("English_Messages.txt");
    // Three lines define only messages 0 to 2.
    WriteFileBytes(dlg->MessagesFile, "Heading\r\n1;\r\n2;Close Word\r\n");
    dlg->LoadMessages();
    EXPECT_EQ("Close Word", dlg->GetMsg(2));
    EXPECT_EQ("Message not defined", dlg->GetMsg(11));
}

TEST_F(MessagesTest, NothingIsDefinedBeforeLoading) {
    // The list is empty until LoadMessages runs.
    EXPECT_EQ("Message not defined", dlg->GetMsg(0));
    EXPECT_EQ("Message not defined", dlg->GetMsg(11));
}

TEST_F(LogTest, EachLineIsDateTimeColonAndTextEndedByCrLf) {
    // The earlier line must stay first, so WriteLog appends; the time part is optional in the
    // pattern.
    WriteFileBytes(dlg->LogFile, "earlier line\r\n");
    dlg->WriteLog("first");
    dlg->WriteLog("  detail: with a colon");

    std::string bytes = ReadFileBytes(dlg->LogFile);
    std::regex pattern(
        "earlier line\r\n"
        "\\d{1,2}/\\d{1,2}/\\d{4}( \\d{1,2}:\\d{2}:\\d{2} [AP]M)?: first\r\n"
        "\\d{1,2}/\\d{1,2}/\\d{4}( \\d{1,2}:\\d{2}:\\d{2} [AP]M)?:   detail: with a colon\r\n");
    EXPECT_TRUE(std::regex_match(bytes, pattern)) << bytes;
}

// A folder where the log file should be cannot be opened for writing (a read-only file
// would not do: the tests run as root, whom Wine lets write to read-only files).
TEST_F(LogTest, AFailureToWriteReachesTheCaller) {
    // A folder at the log's path makes the open for writing fail.
    CreateDirectoryA(dlg->LogFile.c_str(), nullptr);
    try {
        dlg->WriteLog("lost");
        ADD_FAILURE() << "WriteLog did not fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ("File access denied", e.Message());
    }

    // A log in a folder that does not exist also fails.
    dlg->LogFile = dir.File("no such folder\\Uninstall.log");
    EXPECT_THROW(dlg->WriteLog("lost"), EInOutError);
}

TEST_F(LogTest, LogLastErrorWritesTheTextAndTheSystemsTextOfTheErrorBeforeIt) {
    // Each call is preceded by its own error code; the text gets two more leading blanks, and the
    // next line is "  -> " followed by the system's text for that code.
    SetLastError(ERROR_FILE_NOT_FOUND);
    dlg->LogLastError("Unable to remove Folder");
    SetLastError(ERROR_ACCESS_DENIED);
    dlg->LogLastError("  Unable not delete file");
    SetLastError(0x2000ABCD);  // a code without a message
    dlg->LogLastError("odd");

    std::vector<std::string> expected = {
        "  Unable to remove Folder", "  -> " + SystemErrorText(ERROR_FILE_NOT_FOUND),
        "    Unable not delete file", "  -> " + SystemErrorText(ERROR_ACCESS_DENIED),
        "  odd",                     "  -> ",
    };
    EXPECT_EQ(expected, Log());
    // Guards the comparison: with an empty system text the expected line would be only "  -> ".
    EXPECT_NE("", SystemErrorText(ERROR_FILE_NOT_FOUND));
}

// The setup's run log: line form, appending, the file closed between lines, the one report
// of a log that cannot be written, and the logging of the last system error.
#include "frmMainSetup.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

class SetupLogTest : public ::testing::Test {
protected:
    SetupLogTest() {
        // ReportLogError belongs to the process, not the dialog, so it is set back to true here;
        // otherwise an earlier test that already showed its one box would keep this test's
        // failures silent.
        ReportLogError = true;
        dlg.LogFile = dir.File("VeridanSetup.log");
    }
    ~SetupLogTest() override {
        // Clears a read-only attribute left by a parameterized case; the destructor body runs
        // before the members are destroyed, so the file is writable again before the scratch
        // folder goes.
        SetFileAttributesA(dlg.LogFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        ReportLogError = true;
    }

    // Formats the current local time the way WriteLog's stamp is expected to look; a reading
    // before and one after the write covers a second that ticks over in between.
    std::string LocalNowText() {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return DateTimeToStr(now);
    }

    ScratchDir dir;
    TMainSetupDlg dlg;
};

TEST_F(SetupLogTest, ALineIsDateTimeColonTextCrLf) {
    std::string before = LocalNowText();
    dlg.WriteLog("Windows folder: C:\\windows");
    std::string after = LocalNowText();

    std::string bytes = ReadFileBytes(dlg.LogFile);
    const std::string tail = ": Windows folder: C:\\windows\r\n";
    ASSERT_GT(bytes.size(), tail.size());
    // The stamp is everything in front of the fixed ": text CRLF" tail, so its length need not be
    // known in advance.
    std::string stamp = bytes.substr(0, bytes.size() - tail.size());
    EXPECT_EQ(bytes.substr(stamp.size()), tail);
    EXPECT_TRUE(stamp == before || stamp == after) << "stamp '" << stamp << "', clock '" << before << "'";
    // Date, one blank, time (the time is left out only at midnight).
    EXPECT_NE(stamp.find(' '), std::string::npos);
}

TEST_F(SetupLogTest, LinesAreAppendedToWhatTheFileHolds) {
    // The existing line has no stamp and is returned as it is, which shows that WriteLog appends
    // instead of truncating.
    WriteFileBytes(dlg.LogFile, "earlier line\r\n");
    dlg.WriteLog("first");
    dlg.WriteLog("  detail");
    // An empty text still makes a full line: stamp, ": " and CRLF, which the last four bytes
    // check.
    dlg.WriteLog("");

    std::vector<std::string> texts = LogTexts(dlg.LogFile);
    EXPECT_EQ(texts, (std::vector<std::string>{"earlier line", "first", "  detail", ""}));
    std::string bytes = ReadFileBytes(dlg.LogFile);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), ": \r\n");
}

TEST_F(SetupLogTest, TextIsWrittenAsItsBytes) {
    // Bytes above 0x7F must reach the file unchanged; the test searches for them between ": " and
    // CRLF.
    const std::string text = "Caf\xE9 \xF9\xE5\xEC\xE5\xED";  // ANSI bytes, no conversion
    dlg.WriteLog(text);
    std::string bytes = ReadFileBytes(dlg.LogFile);
    EXPECT_NE(bytes.find(": " + text + "\r\n"), std::string::npos);
}

TEST_F(SetupLogTest, TheFileIsClosedBetweenLines) {
    dlg.WriteLog("one");
    // Nobody holds the file: it opens without sharing and can be deleted.
    HANDLE exclusive = CreateFileA(dlg.LogFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opening with share mode 0 fails if any handle to the file is still open, so success shows
    // WriteLog closed it.
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
    ASSERT_TRUE(DeleteFileA(dlg.LogFile.c_str()));

    // The file was deleted, so this write creates it again and holds only the new line.
    dlg.WriteLog("two");
    EXPECT_EQ(LogTexts(dlg.LogFile), (std::vector<std::string>{"two"}));
}

// Ways a log file of that name can refuse to be written.
enum class Unwritable { ReadOnly, LockedByAnotherProgram, AFolderOfThatName };

// Each parameter prepares the log path so that writing must fail; the base constructor has already
// reset ReportLogError and set LogFile.
class UnwritableLogTest : public SetupLogTest, public ::testing::WithParamInterface<Unwritable> {
protected:
    void SetUp() override {
        switch (GetParam()) {
        case Unwritable::ReadOnly: {
            // The earlier line lets the test prove at the end that the failed write neither
            // appended nor truncated.
            WriteFileBytes(dlg.LogFile, "kept\r\n");
            SetFileAttributesA(dlg.LogFile.c_str(), FILE_ATTRIBUTE_READONLY);
            // Wine run as root writes into read-only files; Windows refuses.
            HANDLE probe = CreateFileA(dlg.LogFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
            // If a write handle opens anyway, the read-only case cannot make WriteLog fail here,
            // so the case is skipped.
            if (probe != INVALID_HANDLE_VALUE) {
                CloseHandle(probe);
                GTEST_SKIP() << "this platform writes into read-only files";
            }
            break;
        }
        case Unwritable::LockedByAnotherProgram:
            WriteFileBytes(dlg.LogFile, "kept\r\n");
            // Share mode 0 keeps every other open from succeeding until LogContent or TearDown
            // closes this handle.
            lock_ = CreateFileA(dlg.LogFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
            ASSERT_NE(lock_, INVALID_HANDLE_VALUE);
            break;
        case Unwritable::AFolderOfThatName:
            ASSERT_TRUE(CreateDirectoryA(dlg.LogFile.c_str(), nullptr));
            break;
        }
    }
    void TearDown() override {
        // Needed when a test ends before LogContent; LogContent resets lock_, so the handle is
        // never closed twice.
        if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
    }
    std::string LogContent() {
        // The lock is released first because ReadFileBytes could not open the file while it is
        // held with share mode 0.
        if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
        lock_ = INVALID_HANDLE_VALUE;
        // For the folder case there is no file content to read, so the expected text is empty.
        return GetParam() == Unwritable::AFolderOfThatName ? "" : ReadFileBytes(dlg.LogFile);
    }

    HANDLE lock_ = INVALID_HANDLE_VALUE;
};

TEST_P(UnwritableLogTest, OneBoxInTheWholeRunAndNothingWritten) {
    MessageBoxRecorder boxes;

    dlg.WriteLog("first line");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type, MsgDlgType::Error);
    EXPECT_EQ(boxes.Boxes()[0].buttons, MsgDlgButtons::OK);
    EXPECT_EQ(boxes.Boxes()[0].text, "Can not write to log file: \"" + dlg.LogFile + "\"");
    EXPECT_FALSE(ReportLogError);

    dlg.WriteLog("second line");
    dlg.LogLastError("third line");
    // MsgDlg still shows its own box even though its log line is lost silently.
    dlg.MsgDlg("A notice", -1);
    ASSERT_EQ(boxes.Boxes().size(), 2u) << "only the notice itself";
    EXPECT_EQ(boxes.Boxes()[1].text, "A notice");

    // Another window of the same run reports nothing either: the flag is the process's.
    TMainSetupDlg other;
    other.LogFile = dlg.LogFile;
    other.WriteLog("from the other window");
    EXPECT_EQ(boxes.Boxes().size(), 2u);

    std::string expected = GetParam() == Unwritable::AFolderOfThatName ? "" : "kept\r\n";
    EXPECT_EQ(LogContent(), expected);
}

// A lost line is a failure: the run ends with exit code 1, also for the lines that no box
// reports. The box has told it, so the installation adds no closing notice of its own.
TEST_P(UnwritableLogTest, EveryLostLineFailsTheRun) {
    MessageBoxRecorder boxes;
    dlg.WriteLog("first line");
    // The lost line alone sets ExitCode to ExitFailed, while StepFailed stays false.
    EXPECT_EQ(dlg.ExitCode, ExitFailed);
    EXPECT_FALSE(dlg.StepFailed);

    TMainSetupDlg other;
    other.LogFile = dlg.LogFile;
    // With ReportLogError already false, the second dialog shows no box, yet its own ExitCode
    // still becomes ExitFailed.
    other.WriteLog("from the other window, after the box");
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(other.ExitCode, ExitFailed);
    EXPECT_FALSE(other.StepFailed);
}

INSTANTIATE_TEST_SUITE_P(Setups, UnwritableLogTest,
                         ::testing::Values(Unwritable::ReadOnly, Unwritable::LockedByAnotherProgram,
                                           Unwritable::AFolderOfThatName),
                         [](const ::testing::TestParamInfo<Unwritable>& info) {
                             // gtest test names may contain only letters, digits and underscores;
                             // the default branch names AFolderOfThatName.
                             switch (info.param) {
                             case Unwritable::ReadOnly: return std::string("ReadOnly");
                             case Unwritable::LockedByAnotherProgram: return std::string("Locked");
                             default: return std::string("Folder");
                             }
                         });

TEST_F(SetupLogTest, ALogInAMissingFolderIsReportedOnceAndTheRunGoesOn) {
    // The parent folder does not exist, so the write fails and no file is created.
    dlg.LogFile = dir.File("missing\\VeridanSetup.log");
    MessageBoxRecorder boxes;
    dlg.WriteLog("a");
    // The run goes on after the log failure: a later error box is still shown in order.
    dlg.ErrorDlg("A failure to show");
    dlg.WriteLog("b");

    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Can not write to log file: \"" + dlg.LogFile + "\"");
    EXPECT_EQ(boxes.Boxes()[1].text, "A failure to show");
    EXPECT_FALSE(PathExists(dlg.LogFile));
}

TEST_F(SetupLogTest, AWrittenLineIsNoFailure) {
    dlg.WriteLog("a line");
    // ExitCancelled is the value a fresh dialog starts with, and a successful write leaves it
    // unchanged.
    EXPECT_EQ(dlg.ExitCode, ExitCancelled) << "neither completed nor failed";
    EXPECT_FALSE(dlg.StepFailed);
}

TEST_F(SetupLogTest, AWritableLogAfterAFailureIsWrittenAgain) {
    dlg.LogFile = dir.File("missing\\VeridanSetup.log");
    MessageBoxRecorder boxes;
    dlg.WriteLog("lost");
    // Pointing LogFile at a writable path lets writing resume; no second box appears, since
    // ReportLogError stayed false after the first failure.
    dlg.LogFile = dir.File("VeridanSetup.log");
    dlg.WriteLog("kept");
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(LogTexts(dlg.LogFile), (std::vector<std::string>{"kept"}));
}

TEST_F(SetupLogTest, LastErrorLogsTheFailedCallsText) {
    // The log exists already, so opening it for the first line sets ERROR_ALREADY_EXISTS:
    // the second line must still name the call that failed before.
    dlg.WriteLog("start");
    const std::string missing = dir.File("no such file.txt");
    const std::string text = "Unable to open: " + missing;
    // This call fails with ERROR_FILE_NOT_FOUND, and LogLastError runs next so nothing else
    // replaces the last error, not even the gtest assertion, which comes after.
    HANDLE h = CreateFileA(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    dlg.LogLastError(text);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);

    // LogLastError writes two lines: the text with two leading blanks, then "  -> " followed by
    // the system's text for the last error.
    std::string expected = SystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(expected.empty());
    // If both codes had the same text, the test could not tell whether WriteLog's own open
    // replaced the last error.
    EXPECT_NE(expected, SystemErrorText(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(LogTexts(dlg.LogFile),
              (std::vector<std::string>{"start", "  " + text, "  -> " + expected}));
}

TEST_F(SetupLogTest, LastErrorTextsWithTheirOwnBlanksAndCodesWithoutMessage) {
    SetLastError(ERROR_ACCESS_DENIED);
    // The two blanks are added even when the text already starts with blanks, which gives four
    // here.
    dlg.LogLastError("  Unable to create Shortcut for: C:\\x.lnk");
    SetLastError(0x20001234);  // an application's own code: the system has no text for it
    dlg.LogLastError("custom");

    EXPECT_EQ(LogTexts(dlg.LogFile),
              (std::vector<std::string>{"    Unable to create Shortcut for: C:\\x.lnk",
                                        "  -> " + SystemErrorText(ERROR_ACCESS_DENIED), "  custom", "  -> "}));
    std::string bytes = ReadFileBytes(dlg.LogFile);
    // When the code has no system text, the line ends right after the arrow: ": ", "  -> " and
    // CRLF make the nine bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), ":   -> \r\n");
}

}  // namespace

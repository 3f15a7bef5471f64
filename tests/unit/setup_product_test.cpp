// The product's settings file, the control cache and the SQLite ODBC driver step of the
// setup window.
#include "LibraryTestHelpers.h"
#include "Application.h"
#include "frmMainSetup.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

// Fixture for the product steps: each test gets a new scratch folder and a setup window whose log
// file, AppData folder and install folder all lie inside that scratch folder.
class ProductStepsTest : public ::testing::Test {
protected:
    ProductStepsTest() {
        ReportLogError = true;
        dlg.LogFile = dir.File("VeridanSetup.log");
        dlg.AppDataDir = dir.File("appdata");
        dlg.FolderName = "Veridane";
        // The VrdIni tests expect Vrd.ini at AppDataDir\FolderName\Vrd.ini. InstallDir must
        // therefore stay built from the same two values, or the expected and logged paths part.
        dlg.InstallDir = dlg.AppDataDir + "\\Veridane";
        // The install folder exists from the start. A "File not found" line in a test can then
        // come only from a missing Vrd.ini, never from a missing folder.
        ForceDirectories(dlg.InstallDir);
        // This messages file is never written. The box and log texts the tests check are therefore
        // the ones dlg has without it.
        dlg.MessagesFile = dir.File("no messages here.txt");
        dlg.Mail = "help@example.com";
        dlg.LoadMessages();
    }

    // Re-reads the whole log file on each call. A test that deletes LogFile between steps sees
    // only the lines of the later step.
    std::vector<std::string> Log() { return LogTexts(dlg.LogFile); }

    // dir is declared before dlg, so it is constructed first and destroyed last. The paths set on
    // dlg point into it for dlg's whole life.
    ScratchDir dir;
    TMainSetupDlg dlg;
};

// ---- Vrd.ini -----------------------------------------------------------------------------

class VrdIniTest : public ProductStepsTest {
protected:
    // Two languages with the second one selected. Hebrew is therefore the value the tests expect
    // to find written under Interface.
    VrdIniTest() {
        dlg.ELangsForInterface.AddItem("English", nullptr);
        dlg.ELangsForInterface.AddItem("Hebrew", nullptr);
        dlg.ELangsForInterface.SetItemIndex(1);
        vrdIni = dlg.InstallDir + "\\Vrd.ini";
    }
    std::string vrdIni;
};

// A missing Vrd.ini costs two log lines and nothing more. No file is created, and the exit code
// keeps its starting value, so this is no failure.
TEST_F(VrdIniTest, AMissingFileIsNeverCreated) {
    dlg.UpdateVrdIni();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Updating Inifile: " + vrdIni, "  File not found: " + vrdIni}));
    EXPECT_FALSE(PathExists(vrdIni));
    EXPECT_EQ(dlg.ExitCode, ExitCancelled) << "a kit without the file has nothing to update";
}

// The new [Languages] section is added after the old bytes. The file's first before.size() bytes
// must come out unchanged.
TEST_F(VrdIniTest, AFileWithoutTheSectionGainsItAndKeepsItsLines) {
    const std::string before = "[General]\r\nServer=local\r\nPort=8080\r\n[Paths]\r\nData=C:\\Data\r\n";
    WriteFileBytes(vrdIni, before);
    dlg.UpdateVrdIni();

    EXPECT_EQ(Log(), std::vector<std::string>{"Updating Inifile: " + vrdIni});
    std::string after = ReadFileBytes(vrdIni);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_NE(after.find("[Languages]\r\nInterface=Hebrew"), std::string::npos) << after;
}

// The selection goes to English and back to Hebrew. The value written is the one selected when
// UpdateVrdIni runs. Every other key, section, order and CRLF ending is kept byte for byte.
TEST_F(VrdIniTest, TheLanguageShownWhenTheStepRunsReplacesTheOldValue) {
    WriteFileBytes(vrdIni, "[Languages]\r\nScript=English\r\nInterface=English\r\n[Other]\r\nA=1\r\n");
    dlg.ELangsForInterface.SetItemIndex(0);
    dlg.ELangsForInterface.SetItemIndex(1);
    dlg.UpdateVrdIni();
    EXPECT_EQ(ReadFileBytes(vrdIni), "[Languages]\r\nScript=English\r\nInterface=Hebrew\r\n[Other]\r\nA=1\r\n");
}

// A FolderName that is no folder of its own names another product's settings file, or one
// in a folder above AppData: it is left as it is. "Veridane." is the folder "Veridane" of
// another installation.
TEST_F(VrdIniTest, ANameThatIsNotPlainUpdatesNoFile) {
    // AppDataDir is moved three folders deep. Then "..", "..\\.." and similar names reach real
    // folders that hold a foreign Vrd.ini the step must not touch.
    dlg.AppDataDir = dir.File("profile\\AppData\\Roaming");
    const std::string foreign = "[General]\r\nOwner=another product\r\n";
    // Worked example with AppDataDir at Roaming: "" and "." lead to Roaming itself, ".." to
    // AppData, "..\\.." to profile, and "Veridane." to the Veridane folder. Each of these holds a
    // foreign file.
    const char* const folders[] = {"profile\\AppData\\Roaming\\Veridane", "profile\\AppData\\Roaming",
                                   "profile\\AppData", "profile"};
    for (const char* folder : folders) {
        ForceDirectories(dir.File(folder));
        WriteFileBytes(dir.File(folder) + "\\Vrd.ini", foreign);
    }
    // Every name here must be refused with the same two log lines, before any file is opened.
    for (const char* name : {"", ".", "..", "..\\..", "...", ". .", "CON", "VERIDA~1", "Veridane.", "Veridane .",
                             "CON .txt", "COM\xB9", "lpt\xB3.log"}) {
        SCOPED_TRACE(std::string("FolderName \"") + name + "\"");
        // Each name starts with an empty log, so Log() returns only that name's lines.
        DeleteFileA(dlg.LogFile.c_str());
        dlg.FolderName = name;
        dlg.UpdateVrdIni();
        // The logged path is built from the raw name even when the name is refused. For "" it is
        // AppDataDir followed by two backslashes and Vrd.ini.
        const std::string path = dlg.AppDataDir + "\\" + name + "\\Vrd.ini";
        EXPECT_EQ(Log(), (std::vector<std::string>{
                             "Updating Inifile: " + path,
                             std::string("  Vrd.ini not updated: FolderName \"") + name +
                                 "\" is not a plain folder name"}));
    }
    // After all the names have run, every foreign file must still hold exactly its original bytes.
    for (const char* folder : folders) EXPECT_EQ(ReadFileBytes(dir.File(folder) + "\\Vrd.ini"), foreign) << folder;
}

TEST_F(VrdIniTest, AFileThatCannotBeWrittenIsLoggedAsAnException) {
    WriteFileBytes(vrdIni, "[Languages]\r\nInterface=English\r\n");
    // Held open without sharing, as by a running Word add-in.
    HANDLE held = CreateFileA(vrdIni.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    dlg.UpdateVrdIni();
    CloseHandle(held);

    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 2u);
    // rfind with position 0 is a starts-with check. The rest of the line carries the exception's
    // text, which the test does not pin down.
    EXPECT_EQ(log[1].rfind("Exception in TMainSetupDlg.UpdateVrdIni(): ", 0), 0u) << log[1];
    EXPECT_EQ(ReadFileBytes(vrdIni), "[Languages]\r\nInterface=English\r\n");
    // Unlike a missing file, a failed write sets both ExitFailed and StepFailed.
    EXPECT_EQ(dlg.ExitCode, ExitFailed) << "the run's exit code";
    EXPECT_TRUE(dlg.StepFailed) << "the closing notice";
}

// ---- The control cache -------------------------------------------------------------------

class ExdFilesTest : public ProductStepsTest {
protected:
    ExdFilesTest() {
        // The Forms folder under AppDataDir. mask is both what the step logs and what CountFiles
        // counts afterwards.
        forms = dlg.AppDataDir + "\\Microsoft\\Forms";
        mask = forms + "\\*.exd";
    }
    std::string forms, mask;
};

TEST_F(ExdFilesTest, NoFormsFolder) {
    dlg.DeleteExdFiles();
    // Without the folder the step logs only the mask and "Folder not found", then stops.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Deleting Files: " + mask, "  Folder not found"}));
}

// Only .exd files directly in Forms count. With keep.txt and Sub\deep.exd the folder counts as
// empty, and neither file is touched.
TEST_F(ExdFilesTest, AFolderWithoutCachedFilesKeepsWhatItHolds) {
    ForceDirectories(forms + "\\Sub");
    WriteFileBytes(forms + "\\keep.txt", "x");
    WriteFileBytes(forms + "\\Sub\\deep.exd", "x");
    dlg.DeleteExdFiles();
    // The log text is matched exactly as the step writes it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Deleting Files: " + mask, "  Folder in empty"}));
    EXPECT_TRUE(PathExists(forms + "\\keep.txt"));
    EXPECT_TRUE(PathExists(forms + "\\Sub\\deep.exd"));
}

TEST_F(ExdFilesTest, CachedFilesAreCountedAndDeleted) {
    ForceDirectories(forms + "\\Sub");
    for (const char* name : {"MSForms.exd", "RefEdit.exd", "Hidden.exd"}) WriteFileBytes(forms + "\\" + name, "x");
    // Hidden.exd is hidden, yet it must still be counted and deleted. The expected counts are 3
    // found and 3 deleted.
    SetFileAttributesA((forms + "\\Hidden.exd").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteFileBytes(forms + "\\keep.txt", "x");
    WriteFileBytes(forms + "\\Sub\\deep.exd", "x");

    dlg.DeleteExdFiles();

    EXPECT_EQ(Log(), (std::vector<std::string>{"Deleting Files: " + mask, "  Deleting 3 File(s)...",
                                               "  3 file(s) deleted"}));
    EXPECT_EQ(CountFiles(mask), 0);
    EXPECT_TRUE(PathExists(forms + "\\keep.txt"));
    // The mask search does not go into subfolders, so Sub\deep.exd survives.
    EXPECT_TRUE(PathExists(forms + "\\Sub\\deep.exd")) << "subfolders are not searched";
}

// A cached file that another program holds open, allowing its deletion, is deleted once
// that program closes it; until then it is still found: the count is of those gone.
TEST_F(ExdFilesTest, AFileStillFoundAfterTheDeletionIsNotCounted) {
    ForceDirectories(forms);
    for (const char* name : {"MSForms.exd", "RefEdit.exd", "InUse.exd"}) WriteFileBytes(forms + "\\" + name, "x");
    // FILE_SHARE_DELETE lets the delete call succeed. The file then stays listed until this handle
    // closes, so 3 files are found, InUse.exd is still there afterwards, and the log reports 3 - 1
    // = 2.
    HANDLE inUse = CreateFileA((forms + "\\InUse.exd").c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

    dlg.DeleteExdFiles();
    // The count is taken while the handle is still open. Once it closes, InUse.exd disappears too,
    // as the last check expects.
    const int foundAfter = CountFiles(mask);
    CloseHandle(inUse);

    EXPECT_EQ(foundAfter, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Deleting Files: " + mask, "  Deleting 3 File(s)...",
                                               "  2 file(s) deleted"}));
    EXPECT_EQ(CountFiles(mask), 0);
}

// ---- The SQLite ODBC driver ------------------------------------------------------------

struct DriverCase {
    const char* name;
    bool silent;
    int wordBits;
    // set32 and set64 choose whether SQLiteODBCDriver32 and SQLiteODBCDriver64 are configured.
    // wordBits chooses which of the two the step should use.
    bool set32;
    bool set64;
    const char* exitCode;          // content of the installer's exit-code file, "" for none
    std::vector<std::string> log;  // "{P}" stands for the installer path used
    // Expected message box texts in order: the information box (message 9), then the error box
    // (message 10) if there is one.
    std::vector<std::string> boxes;
    const char* arguments;         // what the installer received, nullptr when it did not run
    bool failed;                   // the run's exit code is 1
    bool notice;                   // the installation ends with the closing notice
    bool installerGone = false;    // the kit's installer did not reach the unzip folder
};

// ExitCodeWithTheTopBitIsUnsigned writes 0x80000001 and expects 2147483649 (2^31 + 1), so the code
// is logged unsigned. OnlyThirtyTwoBitsForASixtyFourBitWord shows there is no fallback to the
// other bitness: the log ends with an empty path. A failure that showed an error box has notice
// false; one without a box has notice true.
const DriverCase kDriverCases[] = {
    {"SilentSixtyFourBits", true, 64, true, true, "",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 64",
      "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "Installing SQLite ODBC Driver(Silent=Yes): {P}...",
      "SQLite ODBC Driver installed Successfully, Exit-Code: 0"},
     {"Installing SQLite ODBC Driver\r64 bits"},
     "/S", false, false},
    {"ThirtyTwoBitsNotSilent", false, 32, true, true, "0",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 32",
      "MsgDlg(9): Installing SQLite ODBC Driver 32 bits", "Installing SQLite ODBC Driver(Silent=No): {P}...",
      "SQLite ODBC Driver installed Successfully, Exit-Code: 0"},
     {"Installing SQLite ODBC Driver\r32 bits"},
     "", false, false},
    {"ExitCodeOne", true, 64, false, true, "1",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 64",
      "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "Installing SQLite ODBC Driver(Silent=Yes): {P}...",
      "SQLite ODBC Driver not installed Successfully, Exit-Code: 1",
      "ErrorDlg(10): SQLite ODBC Driver was not installed successfully"},
     {"Installing SQLite ODBC Driver\r64 bits", "SQLite ODBC Driver was not installed successfully"},
     "/S", true, false},
    {"ExitCodeWithTheTopBitIsUnsigned", true, 64, false, true, "0x80000001",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 64",
      "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "Installing SQLite ODBC Driver(Silent=Yes): {P}...",
      "SQLite ODBC Driver not installed Successfully, Exit-Code: 2147483649",
      "ErrorDlg(10): SQLite ODBC Driver was not installed successfully"},
     {"Installing SQLite ODBC Driver\r64 bits", "SQLite ODBC Driver was not installed successfully"},
     "/S", true, false},
    {"OnlyThirtyTwoBitsForASixtyFourBitWord", true, 64, true, false, "",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 64",
      "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "SQLite ODBC Driver: Installation file not found: "},
     {"Installing SQLite ODBC Driver\r64 bits"},
     nullptr, true, true},
    {"InstallerMissing", true, 64, true, true, "",
     {"SQLite ODBC Driver not found, selecting type by Office Bits: 64",
      "MsgDlg(9): Installing SQLite ODBC Driver 64 bits", "SQLite ODBC Driver: Installation file not found: {P}"},
     {"Installing SQLite ODBC Driver\r64 bits"},
     nullptr, true, true, true},
    {"NoInstallerConfigured", true, 64, false, false, "",
     {"[SQLite] SQLiteODBCDriver 32/64 bits disabled in ini"},
     {},
     nullptr, false, false},
};

class DriverFixture : public ProductStepsTest {
protected:
    DriverFixture() {
        // Both recorder copies lie in AppData\drivers, which is where the %AppData% paths set in
        // the test resolve to.
        ForceDirectories(dlg.AppDataDir + "\\drivers");
        installer32 = dlg.AppDataDir + "\\drivers\\sqliteodbc.exe";
        installer64 = dlg.AppDataDir + "\\drivers\\sqliteodbc_w64.exe";
        kittest::CopyFixture("recorder.exe", installer32);
        kittest::CopyFixture("recorder.exe", installer64);
        // Enables the step, so the driver cases reach the choice of bitness.
        dlg.SQLiteODBCDriver = true;
    }
    // App() is shared by all tests. ShowMainForm is reset to true so that DriverWindowTest, which
    // sets it false, cannot leak that into later tests.
    ~DriverFixture() override { App().ShowMainForm = true; }
    std::string installer32, installer64;
};

class DriverTest : public DriverFixture, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DriverTest, LogBoxesAndInstallerRun) {
    const DriverCase& c = GetParam();
    dlg.SQLiteSilent = c.silent;
    dlg.WordBits = c.wordBits;
    // Placeholders are expanded only when the installer is picked.
    if (c.set32) dlg.SQLiteODBCDriver32 = "%AppData%\\drivers\\sqliteodbc.exe";
    if (c.set64) dlg.SQLiteODBCDriver64 = "%AppData%\\drivers\\sqliteodbc_w64.exe";
    // The path the step should pick. {P} in the expected log lines is replaced with it.
    const std::string installer = c.wordBits == 32 ? installer32 : installer64;
    // The .exitcode file is written only when the case gives a non-empty exitCode.
    if (*c.exitCode) WriteFileBytes(ChangeFileExt(installer, ".exitcode"), c.exitCode);
    // The installer is removed after its path is configured. The step then finds the path set but
    // the file gone.
    if (c.installerGone) DeleteFileA(installer.c_str());

    MessageBoxRecorder boxes;
    dlg.InstallSQLiteODBCDriver();

    std::vector<std::string> expected;
    for (const std::string& line : c.log) expected.push_back(ReplaceAll(line, "{P}", installer));
    EXPECT_EQ(Log(), expected);
    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    // The first box must be an information box and the second an error box, matching messages 9
    // and 10.
    if (!boxes.Boxes().empty()) {
        EXPECT_EQ(boxes.Boxes()[0].type, MsgDlgType::Information);
    }
    if (boxes.Boxes().size() > 1) {
        EXPECT_EQ(boxes.Boxes()[1].type, MsgDlgType::Error);
    }

    const std::string other = c.wordBits == 32 ? installer64 : installer32;
    // The installer of the other bitness must never run, in any case.
    EXPECT_FALSE(PathExists(other + ".args.txt")) << "the installer of the other bitness ran";
    // The recorder writes one line of arguments per run: "/S" for a silent run, an empty line
    // otherwise.
    if (c.arguments) {
        EXPECT_EQ(FileLines(installer + ".args.txt"), std::vector<std::string>{c.arguments});
    } else {
        EXPECT_FALSE(PathExists(installer + ".args.txt"));
    }
    // A failure that its own box has shown gets no closing notice besides.
    EXPECT_EQ(dlg.ExitCode, c.failed ? ExitFailed : ExitCancelled) << "the run's exit code";
    EXPECT_EQ(dlg.StepFailed, c.notice) << "the closing notice";
}

INSTANTIATE_TEST_SUITE_P(Installers, DriverTest, ::testing::ValuesIn(kDriverCases),
                         [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

// The disabled flag is checked before any bitness or path. A configured 64-bit path still yields
// one log line and no box.
TEST_F(ProductStepsTest, DriverDisabled) {
    MessageBoxRecorder boxes;
    dlg.SQLiteODBCDriver = false;
    dlg.SQLiteODBCDriver64 = "C:\\whatever.exe";
    dlg.InstallSQLiteODBCDriver();
    EXPECT_EQ(Log(), std::vector<std::string>{"[SQLite] SQLiteODBCDriver disabled in ini"});
    EXPECT_TRUE(boxes.Boxes().empty());
}

using DriverWindowTest = DriverFixture;

TEST_F(DriverWindowTest, TheWindowIsMinimisedAndRestoredOnlyWhenShown) {
    dlg.SQLiteODBCDriver64 = installer64;
    dlg.WordBits = 64;
    MessageBoxRecorder boxes;

    // Unattended run: the window must stay hidden, although the installer still runs and box 9
    // still comes up.
    App().ShowMainForm = false;
    dlg.InstallSQLiteODBCDriver();
    EXPECT_FALSE(IsWindowVisible(dlg.Handle())) << "an unattended run leaves the window alone";

    App().ShowMainForm = true;
    // Shown run: the window is minimised while the installer runs and restored afterwards. The
    // args file then has one line per run (2), and there is one box 9 per call (2).
    dlg.InstallSQLiteODBCDriver();
    EXPECT_TRUE(IsWindowVisible(dlg.Handle()));
    EXPECT_FALSE(dlg.IsMinimized()) << "restored after the installer";
    EXPECT_EQ(FileLines(installer64 + ".args.txt").size(), 2u);
    EXPECT_EQ(boxes.Boxes().size(), 2u) << "the message 9 box comes up also in an unattended run";
}

TEST_F(DriverWindowTest, AnInstallerThatCannotStartShowsMessageTenThenItsLine) {
    const std::string broken = dlg.AppDataDir + "\\drivers\\broken.exe";
    // A file that is not a program, so starting it fails in the shell.
    WriteFileBytes(broken, "this is no program");
    dlg.SQLiteODBCDriver64 = broken;
    dlg.WordBits = 64;
    MessageBoxRecorder boxes;
    {
        // Answers the shell's own error box while the step runs, so the test does not block on it.
        kittest::ShellBoxAnswerer shellBoxes;  // the shell's own report of the failed start
        dlg.InstallSQLiteODBCDriver();
    }
    std::vector<std::string> log = Log();
    // Five lines: the three up to the start attempt, then the error box line, and only after it
    // the line carrying the system's text.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3], "ErrorDlg(10): SQLite ODBC Driver was not installed successfully");
    EXPECT_EQ(log[4].rfind("Error installing SQLite ODBC Driver: ", 0), 0u) << log[4];
    EXPECT_GT(log[4].size(), std::string("Error installing SQLite ODBC Driver: ").size());
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "SQLite ODBC Driver was not installed successfully");
    EXPECT_FALSE(dlg.IsMinimized());
    EXPECT_EQ(dlg.ExitCode, ExitFailed);
    // Message 10 has already reported the failure. StepFailed stays false even though ExitCode is
    // ExitFailed.
    EXPECT_FALSE(dlg.StepFailed) << "message 10 has told it";
}

// ---- The welcome document ----------------------------------------------------------------

TEST_F(ProductStepsTest, NoWelcomeDocumentStartsNothing) {
    kittest::ShellBoxAnswerer shellBoxes;
    // First call with no welcome path, second with a path to a file that does not exist. Neither
    // starts anything or writes a log line.
    dlg.WelcomePath.clear();
    dlg.OpenWelcomeFile();
    dlg.WelcomePath = dir.File("English_Welcome.docx");  // not there
    dlg.OpenWelcomeFile();
    EXPECT_TRUE(shellBoxes.Boxes().empty()) << "Word was looked for";
    EXPECT_FALSE(PathExists(dlg.LogFile)) << "nothing is logged";
    EXPECT_EQ(dlg.ExitCode, ExitCancelled);
}

// Word or the document that cannot be started is logged with the shell's code and shown in no
// box: the installation is done by then, and its closing notice has come already. The run
// ends with exit code 1.
TEST_F(ProductStepsTest, AWelcomeDocumentThatCannotBeOpenedIsLoggedAndShowsNothing) {
    const std::string welcome = dir.File("English_Welcome.docx");
    WriteFileBytes(welcome, "welcome");
    const std::string document = dir.File("Welcome.kitnoprogram");
    WriteFileBytes(document, "welcome");
    // This path is never created. It stands for a Word found earlier and removed before the
    // document is opened.
    const std::string word = dir.File("Office\\WINWORD.EXE");   // gone since the Word check
    const std::string broken = dir.File("Broken Office\\WINWORD.EXE");
    ForceDirectories(ExtractFilePath(broken));
    WriteFileBytes(broken, "no program");
    // With WordExePath set, Word is started with the quoted document. With it empty, the document
    // is opened through its file association. The .kitnoprogram extension has none, hence code 31.
    const struct {
        const char* name;
        std::string wordExe;
        std::string welcomePath;
        std::string line;
    } cases[] = {
        {"WordGone", word, welcome,
         "Unable to start Word: " + word + " \"" + welcome + "\" - The specified file was not found (2)"},
        {"WordNoProgram", broken, welcome,
         "Unable to start Word: " + broken + " \"" + welcome +
             "\" - The .EXE file is invalid (non-Win32 .EXE or error in .EXE image) (11)"},
        {"NoProgramForTheDocument", "", document,
         "Unable to open WelcomeFile: " + document +
             " - There is no application associated with the given filename extension (31)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(dlg.LogFile.c_str());
        // Resets the exit code, because the previous case left it at ExitFailed.
        dlg.ExitCode = ExitCancelled;
        dlg.WordExePath = c.wordExe;
        dlg.WelcomePath = c.welcomePath;
        MessageBoxRecorder boxes;
        kittest::ShellBoxAnswerer shellBoxes;
        dlg.OpenWelcomeFile();

        EXPECT_EQ(Log(), std::vector<std::string>{c.line});
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_TRUE(shellBoxes.Boxes().empty()) << shellBoxes.Boxes().front().text;
        EXPECT_EQ(dlg.ExitCode, ExitFailed);
        // The welcome step sets ExitFailed but not StepFailed, because its closing notice has
        // already been shown.
        EXPECT_FALSE(dlg.StepFailed) << "no closing notice after the closing notice";
    }
}

}  // namespace

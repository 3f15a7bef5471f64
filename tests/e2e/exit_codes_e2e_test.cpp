// The exit codes of the real programs, as a deployment tool that runs them sees them:
// 0 when the run did its work without a failure, 1 when it ended after a failure that it
// logged or showed, 2 when the user cancelled. Each run also leaves the line that tells why.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
#include "E2eKit.h"
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// ---- The setup ------------------------------------------------------------------------

void Unattended(ScratchKit& kit) { kit.SetIni("Options", "Visible", "0"); }

void NoConfigurationFile(ScratchKit& kit) { kit.DeleteIni(); }

// A language without its number fails the reading, so the start-up fails.
void StartUpFails(ScratchKit& kit) {
    Unattended(kit);
    kit.SetIni("LanguagesInterface", "2", "German");
}

void FileCommandFails(ScratchKit& kit) {
    Unattended(kit);
    kit.SetIni("FilesInst", "16", "copy \"Missing.txt\" \"%AppData%\\" + kit.FolderName() + "\"");
}

void RegAsmEndsWith1(ScratchKit& kit) {
    Unattended(kit);
    const std::string regAsm = kit.RegAsmExe(kit.WordBits());
    WriteFileBytes(regAsm.substr(0, regAsm.size() - 4) + ".exitcode", "1");
}

void GridControlFails(ScratchKit& kit) {
    Unattended(kit);
    ASSERT_TRUE(CopyFileA(FixturePath("failcomserver.dll").c_str(), (kit.Dir() + "\\iGrid64.ocx").c_str(), FALSE));
}

void RegAsmMissing(ScratchKit& kit) {
    Unattended(kit);
    ASSERT_TRUE(DeleteFileA(kit.RegAsmExe(kit.WordBits()).c_str()));
}

// The configuration names a control that no command installs.
void ControlFileMissing(ScratchKit& kit) {
    Unattended(kit);
    kit.SetIni("Install", "iGridWinControlFN", "%AppData%\\" + kit.FolderName() + "\\iGrid.ocx");
}

void DriverInstallerMissing(ScratchKit& kit) {
    Unattended(kit);
    ASSERT_TRUE(DeleteFileA(kit.SQLiteInstaller(kit.WordBits()).c_str()));
}

// The update's second command would write into Word's shared startup folder: left out.
void InstalledProductToUpdate(ScratchKit& kit) {
    kit.SetIni("Install", "UpdateMode", "1");
    kit.SetIni("UpdateFiles", "2", "");
    CreateDirectoryA(kit.InstallDir().c_str(), nullptr);
    WriteFileBytes(kit.InstallDir() + "\\Redadirediv.dotm", "the template of the installed version");
}

void UpdateCommandFails(ScratchKit& kit) {
    InstalledProductToUpdate(kit);
    kit.SetIni("UpdateFiles", "3", "overwrite \"Missing.dotm\" \"%AppData%\\" + kit.FolderName() + "\"");
}

struct SetupCase {
    const char* name;
    void (*prepare)(ScratchKit&);
    bool wordRunning;       // the Word stand-in runs, and its question is answered with Abort
    DWORD exitCode;
    const char* line;       // a line of the log that tells why, or its start up to a path
    bool notice;            // the installation ends with the closing error notice
};

const SetupCase kSetupCases[] = {
    {"UnattendedInstall", Unattended, false, 0, "Done", false},
    {"NoConfigurationFile", NoConfigurationFile, false, 1, "ErrorDlg(): Error installing Veridane Config file not found",
     false},
    {"StartUpFailure", StartUpFails, false, 1,
     "Exception in TMainSetupDlg.FormCreate(9): List index out of bounds (1)", false},
    {"ClosingErrorNotice", FileCommandFails, false, 1, "  FileCommandsFlag Raised", true},
    {"RegAsmEndsWith1", RegAsmEndsWith1, false, 1, "Error: RegAsm ended with exit code 1", true},
    {"RegAsmMissing", RegAsmMissing, false, 1, "RegAsm.exe not found: ", true},
    {"GridControlFails", GridControlFails, false, 1, "  error registered iGrid", true},
    {"ControlFileMissing", ControlFileMissing, false, 1, "  File not found: ", true},
    {"DriverInstallerMissing", DriverInstallerMissing, false, 1, "SQLite ODBC Driver: Installation file not found: ",
     true},
    {"AbortAtTheWordQuestion", nullptr, true, 2, "User Aborted Setup in Word opened form", false},
    {"UpdateSucceeds", InstalledProductToUpdate, false, 0, "Update-Mode: Installation completed successfully", false},
    {"UpdateFails", UpdateCommandFails, false, 1, "Update-Mode: Installation ended with error", false},
};

class SetupExitCode : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupExitCode, TellsHowTheRunEnded) {
    const SetupCase& c = GetParam();
    ScratchKit kit(std::string("exit-") + c.name);
    if (c.prepare) {
        ASSERT_NO_FATAL_FAILURE(c.prepare(kit));
    }
    drv::Process word;
    if (c.wordRunning) {
        ASSERT_TRUE(word.Start(kit.WordExe(), "", ""));
        ASSERT_TRUE(drv::WaitFor([&] { return FileHere(kit.WordExe() + ".ready"); }));
    }
    NewExplorers explorers;
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));
    // Every box is answered with its first button: OK, or Abort for the Word question.
    std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup);
    ASSERT_TRUE(setup.WaitExit()) << "the setup did not end by itself";

    EXPECT_EQ(setup.ExitCode(), c.exitCode);
    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOfPrefix(log, c.line), -1) << c.line;
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();

    // The closing notice comes once, as the last box, and is logged.
    const std::string notice = KitNotice(kit, 11);
    int notices = 0;
    for (const drv::Box& box : boxes) notices += box.text == notice ? 1 : 0;
    EXPECT_EQ(notices, c.notice ? 1 : 0);
    if (c.notice) {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().title, "Error");
        EXPECT_EQ(boxes.back().text, notice);
        EXPECT_NE(IndexOf(log, "ErrorDlg(): " + OnOneLine(notice)), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SetupExitCode, testing::ValuesIn(kSetupCases),
                         [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

// With the window shown, a failed registration closes the window after the notice too, not
// as after a success.
TEST(SetupShownWindow, AFailedRegistrationEndsWithTheNotice) {
    ScratchKit kit("exit-shown-grid");
    ASSERT_TRUE(CopyFileA(FixturePath("failcomserver.dll").c_str(), (kit.Dir() + "\\iGrid64.ocx").c_str(), FALSE));
    NewExplorers explorers;
    drv::Process setup;
    SetupWindow window;
    ASSERT_TRUE(StartToAgreement(kit, setup, window)) << "the agreement step never came";
    bool ok = false;
    std::vector<drv::Box> boxes = AcceptAndInstall(setup, window, ok);
    ASSERT_TRUE(setup.WaitExit()) << "the setup did not end by itself";

    EXPECT_EQ(setup.ExitCode(), 1u);
    ASSERT_EQ(boxes.size(), 2u) << "the driver's notice, then the closing notice";
    EXPECT_EQ(boxes[1].title, "Error");
    EXPECT_EQ(boxes[1].text, KitNotice(kit, 11));
    std::vector<std::string> log = kit.Log();
    int failed = IndexOf(log, "  error registered iGrid");
    ASSERT_NE(failed, -1);
    EXPECT_GT(IndexOf(log, "ErrorDlg(): " + OnOneLine(KitNotice(kit, 11))), failed);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Done");
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
}

// ---- The uninstaller ------------------------------------------------------------------

// The product as the setup leaves it, placed by hand: the uninstaller, the configuration copy
// and the template that the first removal command deletes.
class UninstallExitCode : public testing::Test {
protected:
    UninstallExitCode() : kit_("exit-uninstall") {
        CreateDirectoryA(kit_.InstallDir().c_str(), nullptr);
        CopyFileA((kit_.Dir() + "\\Uninstall.exe").c_str(), UninstallExe().c_str(), FALSE);
        CopyFileA(kit_.IniPath().c_str(), (kit_.InstallDir() + "\\VeridanSetup.ini").c_str(), FALSE);
        WriteFileBytes(Template(), "template");
    }

    std::string UninstallExe() const { return kit_.InstallDir() + "\\Uninstall.exe"; }
    std::string Template() const { return kit_.InstallDir() + "\\Redadirediv.dotm"; }
    std::vector<std::string> Log() const { return LogTexts(kit_.InstallDir() + "\\Uninstall.log"); }

    // Starts the uninstaller and waits until Next is enabled.
    void StartToStep2() {
        ASSERT_TRUE(StartToNext(UninstallExe(), uninstall_, window_)) << "Next was never enabled";
    }

    // Next, then Finish; the memo's text once the removal has run.
    std::string RemoveAndFinish() {
        EXPECT_TRUE(NextUntilFinish(window_)) << "Next never became Finish";
        std::string memo = drv::TextOf(window_.memo);
        drv::Click(window_.next);
        EXPECT_TRUE(uninstall_.WaitExit());
        return memo;
    }

    ScratchKit kit_;
    drv::Process uninstall_;
    UninstallWindow window_;
};

TEST_F(UninstallExitCode, ACompleteRemovalEndsWith0) {
    ASSERT_NO_FATAL_FAILURE(StartToStep2());
    EXPECT_EQ(RemoveAndFinish(), "Uninstall completed Successfully");
    EXPECT_EQ(uninstall_.ExitCode(), 0u);
    EXPECT_FALSE(FileHere(Template()));
    EXPECT_NE(IndexOf(Log(), "Uninstall completed Successfully"), -1);
}

TEST_F(UninstallExitCode, AFileThatStaysEndsWith1) {
    HANDLE held = CreateFileA(Template().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartToStep2();
    std::string memo = window_.next ? RemoveAndFinish() : std::string();
    CloseHandle(held);

    EXPECT_EQ(memo, "Uninstall completed with errors, see Uninstall.log");
    EXPECT_EQ(uninstall_.ExitCode(), 1u);
    EXPECT_TRUE(FileHere(Template()));
    EXPECT_NE(IndexOf(Log(), "Uninstall completed with errors, see Uninstall.log"), -1);
}

TEST_F(UninstallExitCode, AbortEndsWith2) {
    ASSERT_NO_FATAL_FAILURE(StartToStep2());
    drv::Click(window_.abort);
    ASSERT_TRUE(uninstall_.WaitExit());
    EXPECT_EQ(uninstall_.ExitCode(), 2u);
    EXPECT_TRUE(FileHere(Template()));
    std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "User aborting...");
}

}  // namespace

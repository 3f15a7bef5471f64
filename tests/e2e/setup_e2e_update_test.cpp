// The update mode of the real VeridanSetup.exe: no window, only the [UpdateFiles] commands,
// guarded by the file that an installed product has, and one box that tells the outcome.
// KIT_SHARED_REGISTRY: sets Office, .NET and App Paths keys of the machine.
#include "E2eKit.h"
#include <gtest/gtest.h>

using namespace e2e;

namespace {

const char* const kOldTemplate = "the template of the installed version";

// A kit in update mode over an installed product whose template is the old one.
class SetupUpdate : public testing::Test {
protected:
    // Word's shared startup folder starts without the template and gets back what it had.
    SetupUpdate() : kit_("update") {
        hadFallbackTemplate_ = FileHere(FallbackStartupTemplate());
        if (hadFallbackTemplate_) fallbackTemplate_ = ReadFileBytes(FallbackStartupTemplate());
        DeleteFileA(FallbackStartupTemplate().c_str());
    }
    ~SetupUpdate() override {
        DeleteFileA(FallbackStartupTemplate().c_str());
        if (hadFallbackTemplate_) WriteFileBytes(FallbackStartupTemplate(), fallbackTemplate_);
    }

    // The update mode reads none of Word's folders, so "%Startup%" is the fall-back below
    // the user's AppData folder.
    static std::string FallbackStartupTemplate() {
        return AppDataDir() + "\\Microsoft\\Word\\STARTUP\\Redadirediv.dotm";
    }

    void InstallOldProduct() {
        CreateDirectoryA(kit_.InstallDir().c_str(), nullptr);
        WriteFileBytes(CheckFile(), kOldTemplate);
    }
    std::string CheckFile() const { return kit_.InstallDir() + "\\Redadirediv.dotm"; }
    std::string NewTemplate() const { return ReadFileBytes(kit_.Dir() + "\\Redadirediv.dotm"); }

    // Runs the setup to its end, answering its one box; the window must never show. The
    // exit code is 1 after a failure, else 0.
    drv::Box Run(DWORD exitCode) {
        kit_.SetIni("Install", "UpdateMode", "1");
        drv::Process setup;
        EXPECT_TRUE(setup.Start(kit_.SetupExe(), kit_.SetupArgs(), kit_.Dir()));
        bool windowShown = false;
        std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup, nullptr, [&] {
            if (drv::IsShown(drv::FindTopWindow(setup.Id(), "TMainSetupDlg"))) windowShown = true;
        });
        EXPECT_TRUE(setup.WaitExit());
        EXPECT_EQ(setup.ExitCode(), exitCode);
        EXPECT_FALSE(windowShown) << "the update mode shows no window";
        EXPECT_EQ(boxes.size(), 1u);
        log_ = kit_.Log();
        EXPECT_FALSE(log_.empty());
        if (!log_.empty()) {
            EXPECT_TRUE(IsClosingLine(log_.back())) << log_.back();
        }
        EXPECT_EQ(IndexOf(log_, "<Next> pressed"), -1);
        EXPECT_EQ(IndexOfPrefix(log_, "Word Version: "), -1) << "the update checks no Word version";
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
        return boxes.empty() ? drv::Box() : boxes.front();
    }

    ScratchKit kit_;
    std::vector<std::string> log_;
    bool hadFallbackTemplate_ = false;
    std::string fallbackTemplate_;
};

}  // namespace

TEST_F(SetupUpdate, MissingCheckFileShowsMessage12AndRunsNothing) {
    drv::Box box = Run(1);
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.text, KitMessage(kit_.MessagesFile(), 12));

    EXPECT_NE(IndexOf(log_, "Update-Mode Start..."), -1);
    EXPECT_NE(IndexOf(log_, "Checking [Install] UpdateFileCheck: " + CheckFile()), -1);
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[log_.size() - 2], "[Install] UpdateFileCheck not found: " + CheckFile());
    EXPECT_EQ(IndexOfPrefix(log_, "Executing inifile"), -1);
    EXPECT_FALSE(FileHere(CheckFile()));
    EXPECT_FALSE(FileHere(FallbackStartupTemplate()));
}

TEST_F(SetupUpdate, FolderInPlaceOfTheCheckFileCountsAsMissing) {
    CreateDirectoryA(kit_.InstallDir().c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryA(CheckFile().c_str(), nullptr));
    drv::Box box = Run(1);
    EXPECT_EQ(box.text, KitMessage(kit_.MessagesFile(), 12));
    EXPECT_NE(IndexOf(log_, "[Install] UpdateFileCheck not found: " + CheckFile()), -1);
    EXPECT_EQ(IndexOfPrefix(log_, "Executing inifile"), -1);
    EXPECT_FALSE(FileHere(FallbackStartupTemplate()));
}

TEST_F(SetupUpdate, SuccessfulUpdateReplacesTheFilesAndShowsMessage13) {
    InstallOldProduct();
    drv::Box box = Run(0);
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.text, KitMessage(kit_.MessagesFile(), 13));

    EXPECT_EQ(ReadFileBytes(CheckFile()), NewTemplate());
    EXPECT_EQ(ReadFileBytes(FallbackStartupTemplate()), NewTemplate());
    EXPECT_FALSE(FileHere(kit_.StartupDir() + "\\Redadirediv.dotm"));
    int executed = IndexOf(log_, "Executing inifile [UpdateFiles] commands (2)...");
    EXPECT_NE(executed, -1);
    ASSERT_GE(log_.size(), 3u);
    EXPECT_EQ(log_[log_.size() - 3], "Update-Mode: Installation completed successfully");
    EXPECT_EQ(log_[log_.size() - 2], "Update-Mode End.");
    EXPECT_GT(executed, IndexOf(log_, "Checking [Install] UpdateFileCheck: " + CheckFile()));
}

// A command that fails outside silent mode is reported as the failure it is.
TEST_F(SetupUpdate, FailingCommandShowsMessage14InAnErrorBox) {
    InstallOldProduct();
    kit_.SetIni("UpdateFiles", "3", "overwrite \"Missing.dotm\" \"%AppData%\\" + kit_.FolderName() + "\"");
    drv::Box box = Run(1);
    const std::string message14 = KitNotice(kit_, 14);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, message14);

    EXPECT_NE(IndexOf(log_, "  File not found (Overwrite): " + kit_.Dir() + "\\Missing.dotm"), -1);
    EXPECT_NE(IndexOf(log_, "  FileCommandsFlag Raised"), -1);
    EXPECT_EQ(IndexOf(log_, "Update-Mode: Installation completed successfully"), -1);
    ASSERT_GE(log_.size(), 4u);
    EXPECT_EQ(log_[log_.size() - 4], "Update-Mode: Installation ended with error");
    EXPECT_EQ(log_[log_.size() - 3], "ErrorDlg(): " + OnOneLine(message14));
    EXPECT_EQ(log_[log_.size() - 2], "Update-Mode End.");
    // The commands before the failing one have done their work.
    EXPECT_EQ(ReadFileBytes(CheckFile()), NewTemplate());
}

TEST_F(SetupUpdate, FailureInSilentModeStillEndsInSuccess) {
    InstallOldProduct();
    kit_.SetIni("UpdateFiles", "3", "silent=1");
    kit_.SetIni("UpdateFiles", "4", "overwrite \"Missing.dotm\" \"%AppData%\\" + kit_.FolderName() + "\"");
    drv::Box box = Run(0);
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.text, KitMessage(kit_.MessagesFile(), 13));
    EXPECT_NE(IndexOf(log_, "  FileCommandsFlag not Raise because of Silent-Mode"), -1);
    EXPECT_NE(IndexOf(log_, "Update-Mode: Installation completed successfully"), -1);
}

// A command word that is not known ends the run as a failure: nothing was updated.
TEST_F(SetupUpdate, UnknownCommandWordShowsMessage14) {
    InstallOldProduct();
    const std::string misspelt = "cpoy \"Vrd.ini\" \"%AppData%\\X\"";
    kit_.SetIni("UpdateFiles", "1", misspelt);
    kit_.SetIni("UpdateFiles", "2", "");
    drv::Box box = Run(1);
    const std::string message14 = KitNotice(kit_, 14);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, message14);

    EXPECT_NE(IndexOf(log_, "Executing inifile [UpdateFiles] commands (1)..."), -1) << "the unknown word alone";
    int unknown = IndexOf(log_, "  Unknown File Command (copy, overwrite, delete, rename, fileexists, folderexists, "
                                "exec, execandwait): " + misspelt);
    ASSERT_NE(unknown, -1);
    EXPECT_EQ(IndexOf(log_, "  FileCommandsFlag Raised"), unknown + 1);
    EXPECT_EQ(IndexOf(log_, "Update-Mode: Installation completed successfully"), -1);
    ASSERT_GE(log_.size(), 4u);
    EXPECT_EQ(log_[log_.size() - 4], "Update-Mode: Installation ended with error");
    EXPECT_EQ(log_[log_.size() - 3], "ErrorDlg(): " + OnOneLine(message14));
    EXPECT_EQ(ReadFileBytes(CheckFile()), kOldTemplate);
}

// A step of the start-up that failed and told only the log (here the logo, which the picture
// loader refuses) makes the update end as a failure too, with the box that says so.
TEST_F(SetupUpdate, AFailedStartUpStepShowsMessage14) {
    InstallOldProduct();
    kit_.SetIni("Files", "LogoFile", "Logo.png");
    const std::string logo = kit_.Dir() + "\\Logo.png";
    WriteFileBytes(logo, "\x89PNG\r\n\x1a\n");
    drv::Box box = Run(1);
    const std::string message14 = KitNotice(kit_, 14);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, message14);

    int failed = IndexOf(log_, "Exception in TMainSetupDlg.FormCreate.LoadLogo(" + logo +
                                   "): Unknown picture file extension (.png)");
    ASSERT_NE(failed, -1);
    EXPECT_GT(IndexOf(log_, "Update-Mode: Installation ended with error"), failed);
    EXPECT_EQ(IndexOf(log_, "Update-Mode: Installation completed successfully"), -1);
    EXPECT_EQ(ReadFileBytes(CheckFile()), NewTemplate()) << "the commands have done their work";
}

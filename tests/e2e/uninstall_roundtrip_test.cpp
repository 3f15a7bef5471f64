// Install and remove: the sample kit installed by the real VeridanSetup.exe, then removed by
// the Uninstall.exe that the setup placed in the install folder, started from there and
// driven as a user does (Next, then Finish). A second removal finds nothing left to remove;
// a removal whose installed configuration names no folder of its own removes no entry; a file
// held open makes the removal end with errors; a logo that cannot be loaded stops nothing; an
// uninstaller without its configuration leaves the places of another installation alone.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
#include "E2eKit.h"
#include "ForeignPlaces.h"
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The files that [FilesUnInst] of the sample kit deletes, in its order.
std::vector<std::string> RemovedFiles(const ScratchKit& kit) {
    const std::string dir = kit.InstallDir() + "\\";
    return {dir + "Redadirediv.dotm",    kit.StartupDir() + "\\Redadirediv.dotm",
            dir + "English_Welcome.docx", dir + "Hebrew_Welcome.docx",
            dir + "VrdTableControl.dll",  dir + "iGrid64.ocx",
            dir + "Vrd.ini"};
}

class UninstallRoundTrip : public testing::Test {
protected:
    // folderName, when given, is the product's folder name in place of a unique one.
    explicit UninstallRoundTrip(const std::string& folderName = "")
        : kit_("roundtrip", "kit", DefaultWordBits(), folderName) {}

    void Install() {
        drv::Process setup;
        SetupWindow window;
        ASSERT_TRUE(StartToAgreement(kit_, setup, window));
        bool ok = false;
        AcceptAndInstall(setup, window, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(FileHere(UninstallExe()));
        ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
        // The welcome document opened Word; Word must be closed before the removal.
        ASSERT_TRUE(drv::WaitFor([&] { return !kit_.WordArgs().empty(); }));
        ASSERT_TRUE(kit_.StopWord());
    }

    // Starts the installed uninstaller, presses Next once it is enabled, then Finish; the
    // memo's text after the removal and the exit code are those of a removal without a failure
    // unless given.
    void Remove(const std::string& completion = "Uninstall completed Successfully", DWORD exitCode = 0) {
        RemoveWith(UninstallExe(), completion, exitCode);
    }

    // The same with another uninstaller, started in its own folder.
    void RemoveWith(const std::string& exe, const std::string& completion, DWORD exitCode) {
        drv::Process uninstall;
        UninstallWindow window;
        ASSERT_TRUE(StartToNext(exe, uninstall, window)) << "Next was never enabled";
        EXPECT_EQ(drv::TextOf(window.form), "Uninstall Veridan  Ver. 1.13");
        EXPECT_EQ(drv::TextOf(window.memo).rfind("This will uninstall VERIDAE. Are you sure you want to continue?", 0),
                  0u)
            << drv::TextOf(window.memo);

        ASSERT_TRUE(NextUntilFinish(window)) << "Next never became Finish";
        EXPECT_EQ(drv::TextOf(window.memo), completion);
        EXPECT_FALSE(drv::IsEnabled(window.abort));
        drv::Click(window.next);
        ASSERT_TRUE(uninstall.WaitExit());
        EXPECT_EQ(uninstall.ExitCode(), exitCode);
    }

    // What the setup found of the Windows it ran on, 32-bit or 64-bit: the Windows bitness,
    // Word's bitness (assumed 32 on 32-bit Windows, the App Paths entry not read), the
    // Program Files folder, and the SQLite ODBC driver of Word's bitness.
    void ExpectSetupSawThisWindows() const {
        const int windowsBits = WindowsBits();
        const int wordBits = windowsBits == 32 ? 32 : kit_.WordBits();
        const int otherBits = wordBits == 64 ? 32 : 64;
        std::vector<std::string> log = kit_.Log();
        EXPECT_NE(IndexOf(log, ProgramFilesLine()), -1) << ProgramFilesLine();
        EXPECT_NE(IndexOf(log, "Windows Bits: " + std::to_string(windowsBits) + " bit"), -1);
        std::vector<std::string> wordLines = WordBitsLines(kit_);
        int at = IndexOf(log, "winword.exe not found in processes");
        ASSERT_NE(at, -1);
        ASSERT_LE(at + 1 + wordLines.size(), log.size());
        EXPECT_EQ(std::vector<std::string>(log.begin() + at + 1, log.begin() + at + 1 + wordLines.size()), wordLines);
        EXPECT_EQ(IndexOfPrefix(log, windowsBits == 32 ? "Winword" : "MSWord Bits"), -1);
        EXPECT_NE(IndexOf(log, "MsgDlg(9): " + OnOneLine(KitMessage(kit_.MessagesFile(), 9)) + " " +
                                   std::to_string(wordBits) + " bits"),
                  -1);
        EXPECT_EQ(FileLines(kit_.SQLiteInstaller(wordBits) + ".args.txt"), std::vector<std::string>{"/S"});
        EXPECT_FALSE(FileHere(kit_.SQLiteInstaller(otherBits) + ".args.txt"));
    }

    std::string UninstallExe() const { return kit_.InstallDir() + "\\Uninstall.exe"; }
    std::string UninstallLog() const { return kit_.InstallDir() + "\\Uninstall.log"; }

    // The lines of one removal up to the Word check, whatever the run.
    std::vector<std::string> OpeningLines() const {
        return {UninstallExe() + " Starting...   Ver. 1.13",
                "Veridane Folder-Name(inifile): " + kit_.FolderName(),
                "winword.exe not found in processes",
                "Word Version: 16 - 2013+",
                "Templates location found in Registry: " + kit_.TemplatesDir(),
                "Startup location found in Registry: " + kit_.StartupDir(),
                "<Next> pressed"};
    }

    ScratchKit kit_;
};

}  // namespace

TEST_F(UninstallRoundTrip, InstalledUninstallerRemovesWhatTheKitNames) {
    ASSERT_NO_FATAL_FAILURE(Install());
    ExpectSetupSawThisWindows();
    for (const std::string& file : RemovedFiles(kit_)) ASSERT_TRUE(FileHere(file)) << file;
    ASSERT_NO_FATAL_FAILURE(Remove());

    for (const std::string& file : RemovedFiles(kit_)) EXPECT_FALSE(FileHere(file)) << file;
    for (const char* link : {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"})
        EXPECT_FALSE(FileHere(kit_.StartMenuDir() + "\\" + link)) << link;
    EXPECT_FALSE(FolderHere(kit_.StartMenuDir()));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
    // What no removal command names stays.
    EXPECT_TRUE(FolderHere(kit_.InstallDir()));
    EXPECT_TRUE(FileHere(kit_.InstallDir() + "\\VeridanSetup.ini"));
    EXPECT_TRUE(FileHere(UninstallExe()));
    EXPECT_TRUE(FileHere(UninstallLog()));

    std::vector<std::string> expected = OpeningLines();
    expected.push_back("Removing Files (7)...");
    for (const std::string& file : RemovedFiles(kit_)) {
        expected.push_back("Deleting file: " + file);
        expected.push_back("  File deleted successfully");
    }
    expected.push_back("Removing Shortcuts from the Start button: " + kit_.StartMenuDir());
    for (const char* link : {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"}) {
        expected.push_back("Deleting file: " + kit_.StartMenuDir() + "\\" + link);
        expected.push_back("  File deleted successfully");
    }
    expected.push_back("Removing Folder: " + kit_.StartMenuDir());
    expected.push_back("  Folder removed successfully");
    expected.push_back("Remove App. from Add Remove Programs: " + kit_.UninstallKey());
    expected.push_back("Uninstall completed Successfully");
    expected.push_back("<Next> pressed");
    expected.push_back("Done");
    EXPECT_EQ(LogTexts(UninstallLog()), expected);
}

TEST_F(UninstallRoundTrip, SecondRemovalFindsNothingLeft) {
    ASSERT_NO_FATAL_FAILURE(Install());
    ASSERT_NO_FATAL_FAILURE(Remove());
    ASSERT_NO_FATAL_FAILURE(Remove());

    std::vector<std::string> expected = OpeningLines();
    expected.push_back("Removing Files (7)...");
    for (const std::string& file : RemovedFiles(kit_)) expected.push_back("  File not found: " + file);
    expected.push_back("Removing Shortcuts from the Start button: " + kit_.StartMenuDir());
    expected.push_back("  Folder does not exists: " + kit_.StartMenuDir());
    expected.push_back("Remove App. from Add Remove Programs: " + kit_.UninstallKey());
    expected.push_back("  Enable to Delete Key from Registry: " + kit_.UninstallKey());
    expected.push_back("Uninstall completed Successfully");
    expected.push_back("<Next> pressed");
    expected.push_back("Done");
    EXPECT_EQ(LogTexts(UninstallLog()), expected);
    EXPECT_TRUE(FileHere(UninstallExe()));
}

// An installed configuration with "FolderName=\" would name the all-users programs folder
// and the machine's Uninstall key: the removal leaves them, and the kit's own places, alone.
TEST_F(UninstallRoundTrip, AFolderNameOfABackslashRemovesNoEntryAndNoShortcut) {
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string installedIni = kit_.InstallDir() + "\\VeridanSetup.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Install", "FolderName", "\\", installedIni.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, installedIni.c_str());
    ASSERT_EQ(IniValue(installedIni, "Install", "FolderName"), "\\");
    ForeignPlaces foreign;

    ASSERT_NO_FATAL_FAILURE(Remove());

    EXPECT_EQ(foreign.Changes(), std::vector<std::string>());
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
    for (const char* link : {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"})
        EXPECT_TRUE(FileHere(kit_.StartMenuDir() + "\\" + link)) << link;
    std::vector<std::string> log = LogTexts(UninstallLog());
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[1], "Veridane Folder-Name(inifile): \\");
    std::vector<std::string> tail(log.end() - 5, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Removing Shortcuts from the Start button skipped: FolderName \"\\\" is not a plain folder name",
                        "Remove App. from Add Remove Programs skipped: FolderName \"\\\" is not a plain folder name",
                        "Uninstall completed Successfully", "<Next> pressed", "Done"}));
}

// A file that another program holds open without sharing stays: the removal says it ended
// with errors, in the window and in the log, and the program ends with exit code 1. The
// steps after it still run.
TEST_F(UninstallRoundTrip, AFileHeldOpenMakesTheRemovalEndWithErrors) {
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string held = kit_.InstallDir() + "\\Redadirediv.dotm";
    HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    Remove("Uninstall completed with errors, see Uninstall.log", 1);
    CloseHandle(handle);

    EXPECT_TRUE(FileHere(held));
    EXPECT_FALSE(FileHere(kit_.InstallDir() + "\\Vrd.ini"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
    std::vector<std::string> log = LogTexts(UninstallLog());
    int failed = IndexOf(log, "    Unable not delete file");
    ASSERT_NE(failed, -1);
    EXPECT_EQ(log[failed - 1], "Deleting file: " + held);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "Uninstall completed with errors, see Uninstall.log");
}

// An installed "Veridane": the name that an uninstaller takes without its configuration.
class UninstallBesideVeridane : public UninstallRoundTrip {
protected:
    UninstallBesideVeridane() : UninstallRoundTrip("Veridane") {}
};

// An uninstaller that lost its VeridanSetup.ini works as "Veridane". The installed "Veridane"
// has its uninstaller in its own folder, and its Start-menu folder and entry start that one:
// they stay as they were, and the removal ends with errors and exit code 1.
TEST_F(UninstallBesideVeridane, AnUninstallerWithoutItsConfigurationLeavesTheOthersFolderAndEntry) {
    ASSERT_NO_FATAL_FAILURE(Install());
    ASSERT_EQ(kit_.InstallDir(), AppDataDir() + "\\Veridane");
    const std::string uninstallString = RegString(HKEY_LOCAL_MACHINE, kit_.UninstallKey(), "UninstallString");
    const std::string uninstallTarget = ShortcutTarget(kit_.StartMenuDir() + "\\UnInstall.lnk");
    ASSERT_NE(uninstallString, "");
    ASSERT_NE(uninstallTarget, "");
    ScratchDir elsewhere;
    const std::string lost = elsewhere.File("Uninstall.exe");
    ASSERT_TRUE(CopyFileA((kit_.Dir() + "\\Uninstall.exe").c_str(), lost.c_str(), TRUE));
    ASSERT_FALSE(FileHere(elsewhere.File("VeridanSetup.ini")));

    ASSERT_NO_FATAL_FAILURE(RemoveWith(lost, "Uninstall completed with errors, see Uninstall.log", 1));

    for (const char* link : {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"})
        EXPECT_TRUE(FileHere(kit_.StartMenuDir() + "\\" + link)) << link;
    EXPECT_EQ(ShortcutTarget(kit_.StartMenuDir() + "\\UnInstall.lnk"), uninstallTarget);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kit_.UninstallKey(), "UninstallString"), uninstallString);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kit_.UninstallKey(), "DisplayName"), "Veridane Demo");
    EXPECT_TRUE(FileHere(UninstallExe()));

    std::vector<std::string> expected = {
        lost + " Starting...   Ver. 1.13",
        "Inifile not found: " + elsewhere.File("VeridanSetup.ini"),
        "Veridane Folder-Name(inifile): Veridane",
        "winword.exe not found in processes",
        "Word Version: 16 - 2013+",
        "Templates location found in Registry: " + kit_.TemplatesDir(),
        "Startup location found in Registry: " + kit_.StartupDir(),
        "<Next> pressed",
        "Removing Files (0)...",
        "Removing Shortcuts from the Start button: " + kit_.StartMenuDir(),
        "  " + kit_.StartMenuDir() + " belongs to another uninstaller: " + uninstallTarget,
        "Remove App. from Add Remove Programs: " + kit_.UninstallKey(),
        "  " + kit_.UninstallKey() + " belongs to another uninstaller: " + uninstallString,
        "Uninstall completed with errors, see Uninstall.log",
        "<Next> pressed",
        "Done",
    };
    EXPECT_EQ(LogTexts(elsewhere.File("Uninstall.log")), expected);
}

// A logo that the picture loader refuses keeps the built-in one; the removal goes on.
TEST_F(UninstallRoundTrip, ALogoThatCannotBeLoadedStopsNothing) {
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string installedIni = kit_.InstallDir() + "\\VeridanSetup.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Files", "LogoFile", "Logo.png", installedIni.c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, installedIni.c_str());
    const std::string logo = kit_.InstallDir() + "\\Logo.png";
    WriteFileBytes(logo, "\x89PNG\r\n\x1a\n");

    ASSERT_NO_FATAL_FAILURE(Remove());

    for (const std::string& file : RemovedFiles(kit_)) EXPECT_FALSE(FileHere(file)) << file;
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit_.UninstallKey()));
    std::vector<std::string> log = LogTexts(UninstallLog());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "Exception in TUnInstMainDlg.FormCreate.LoadLogo(" + logo +
                          "): Unknown picture file extension (.png)");
}

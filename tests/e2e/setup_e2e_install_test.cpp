// The real VeridanSetup.exe, started from a scratch copy of the sample kit and driven through
// its window as a user drives it: the agreement, Next, Abort, the language list, and an
// unattended run. Then the log, the installed files, the registry entry and the shortcuts.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
#include "E2eKit.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace e2e;

namespace {

void ReachAgreement(ScratchKit& kit, drv::Process& setup, SetupWindow& window) {
    ASSERT_TRUE(StartToAgreement(kit, setup, window)) << "the agreement step never came";
}

std::vector<drv::Box> AcceptAndFinish(drv::Process& setup, SetupWindow& window) {
    bool ok = false;
    std::vector<drv::Box> boxes = AcceptAndInstall(setup, window, ok);
    EXPECT_TRUE(ok) << "Next stayed disabled, or the setup did not end with exit code 0";
    return boxes;
}

void ExpectNothingInstalled(const ScratchKit& kit) {
    EXPECT_FALSE(FolderHere(kit.StartMenuDir()));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kit.UninstallKey()));
    EXPECT_FALSE(FileHere(kit.InstallDir() + "\\Redadirediv.dotm"));
    EXPECT_FALSE(FileHere(kit.StartupDir() + "\\Redadirediv.dotm"));
    EXPECT_TRUE(kit.WordArgs().empty()) << "Word was started";
}

std::string BitsText(int bits) { return "\r" + std::to_string(bits) + " bits"; }

// The Word the kit installs decides the bitness the setup finds and so the RegAsm and the
// SQLite ODBC driver installer: those of Word's bitness ran, those of the other did not.
void ExpectWordBitsDecide(const ScratchKit& kit) {
    const int bits = kit.WordBits();
    const int other = bits == 64 ? 32 : 64;
    std::vector<std::string> log = kit.Log();
    std::vector<std::string> wordLines = WordBitsLines(kit);
    int at = IndexOf(log, wordLines.front());
    ASSERT_NE(at, -1) << wordLines.front();
    EXPECT_EQ(std::vector<std::string>(log.begin() + at, log.begin() + std::min(log.size(), at + wordLines.size())),
              wordLines);
    EXPECT_NE(IndexOf(log, "SQLite ODBC Driver not found, selecting type by Office Bits: " + std::to_string(bits)),
              -1);
    EXPECT_NE(IndexOf(log, "Installing SQLite ODBC Driver(Silent=Yes): " + kit.SQLiteInstaller(bits) + "..."), -1);
    EXPECT_NE(IndexOf(log, "SQLite ODBC Driver installed Successfully, Exit-Code: 0"), -1);

    EXPECT_EQ(FileLines(kit.RegAsmExe(bits) + ".args.txt"),
              std::vector<std::string>{"/tlb /codebase \"" + kit.InstallDir() + "\\VrdTableControl.dll\""});
    EXPECT_FALSE(FileHere(kit.RegAsmExe(other) + ".args.txt")) << "the RegAsm for a " << other << "-bit Word ran";
    EXPECT_EQ(FileLines(kit.SQLiteInstaller(bits) + ".args.txt"), std::vector<std::string>{"/S"});
    EXPECT_FALSE(FileHere(kit.SQLiteInstaller(other) + ".args.txt")) << "the " << other << "-bit driver ran";
}

void ExpectShortcut(const ScratchKit& kit, const std::string& link, const std::string& target) {
    std::string path = kit.StartMenuDir() + "\\" + link;
    ASSERT_TRUE(FileHere(path)) << path;
    EXPECT_EQ(Lowered(ShortcutTarget(path)), Lowered(kit.InstallDir() + "\\" + target)) << link;
}

}  // namespace

TEST(SetupInstall, AttendedInstallFromAgreementToWelcomeDocument) {
    ScratchKit kit("attended");
    drv::Process setup;
    SetupWindow window;
    ReachAgreement(kit, setup, window);

    // The agreement step: the configured caption, the agreement text, the languages, Next off.
    EXPECT_TRUE(drv::IsShown(window.form));
    EXPECT_EQ(drv::TextOf(window.form), "Veridane Demo Setup  Ver. 1.59");
    EXPECT_TRUE(drv::IsShown(window.memo));
    std::string agreement = drv::TextOf(window.memo);
    EXPECT_EQ(agreement.rfind("VERIDANE END USER LICENSE AGREEMENT\r\n", 0), 0u) << agreement;
    EXPECT_NE(agreement.find("4. No warranty."), std::string::npos);
    EXPECT_EQ(drv::ComboItems(window.languages), (std::vector<std::string>{"English", "Hebrew", "Arabic"}));
    EXPECT_EQ(drv::ComboSelection(window.languages), 0);
    EXPECT_FALSE(drv::IsChecked(window.accept));
    EXPECT_FALSE(drv::IsEnabled(window.next));
    EXPECT_TRUE(drv::IsEnabled(window.abort));

    // Next while the box is unticked. A user's mouse cannot press the disabled button;
    // Wine's button still takes the posted click, which reaches the guard behind it.
    drv::Click(window.next);
    drv::Box warning;
    ASSERT_TRUE(drv::WaitBox(setup.Id(), warning));
    EXPECT_EQ(warning.title, "Warning");
    EXPECT_EQ(warning.text, "You must agree to the terms");
    EXPECT_EQ(warning.buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(drv::PressBoxButton(warning, "OK"));
    EXPECT_TRUE(setup.Running());
    EXPECT_FALSE(drv::IsChecked(window.accept));
    EXPECT_FALSE(drv::IsEnabled(window.next));
    ExpectNothingInstalled(kit);
    std::vector<std::string> log = kit.Log();
    EXPECT_EQ(log.back(), "<Next> pressed");

    // Ticking enables Next; untick and tick again: Next follows the box.
    drv::Click(window.accept);
    ASSERT_TRUE(drv::WaitFor([&] { return drv::IsEnabled(window.next); }));
    drv::Click(window.accept);
    ASSERT_TRUE(drv::WaitFor([&] { return !drv::IsEnabled(window.next); }));
    std::vector<drv::Box> boxes = AcceptAndFinish(setup, window);

    // One box on the way: the SQLite ODBC driver's notice, with the bitness of Word.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].text, KitMessage(kit.MessagesFile(), 9) + BitsText(kit.WordBits()));

    log = kit.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    EXPECT_EQ(log[log.size() - 2], "Done");
    EXPECT_EQ(IndexOf(log, "  FileCommandsFlag Raised"), -1);
    EXPECT_EQ(IndexOfPrefix(log, "ErrorDlg("), -1);
    EXPECT_EQ(IndexOfPrefix(log, "Exception in "), -1);
    int accepted = IndexOf(log, "<Accept terms> Pressed");
    EXPECT_NE(accepted, -1);
    EXPECT_NE(IndexOf(log, "<Next> pressed", accepted), -1);

    // The files of [FilesInst], the configuration copy and the uninstaller.
    for (const char* name : {"Redadirediv.dotm", "English_Welcome.docx", "Hebrew_Welcome.docx", "Vrd.ini",
                             "VrdTableControl.dll", "iGrid64.ocx", "Uninstall.exe", "VeridanSetup.ini"})
        EXPECT_TRUE(FileHere(kit.InstallDir() + "\\" + name)) << name;
    EXPECT_TRUE(FileHere(kit.StartupDir() + "\\Redadirediv.dotm"));
    EXPECT_EQ(IniValue(kit.InstallDir() + "\\VeridanSetup.ini", "Install", "FolderName"), kit.FolderName());
    EXPECT_EQ(IniValue(kit.InstallDir() + "\\Vrd.ini", "Languages", "Interface"), "English");
    EXPECT_EQ(IniValue(kit.InstallDir() + "\\Vrd.ini", "General", "ShowTips"), "1");

    // Registrations and the driver installer, through their stand-ins.
    ExpectWordBitsDecide(kit);
    EXPECT_TRUE(FileHere(kit.ControlFile() + ".registered"));

    // The Add/Remove Programs entry and the Start-menu folder.
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kit.UninstallKey(), "DisplayName"), "Veridane Demo");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kit.UninstallKey(), "UninstallString"),
              "\"" + kit.InstallDir() + "\\Uninstall.exe\"");
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, kit.UninstallKey(), "NoModify"), 1);
    EXPECT_EQ(RegDword(HKEY_LOCAL_MACHINE, kit.UninstallKey(), "NoRepair"), 1);
    ExpectShortcut(kit, "Welcome.lnk", "English_Welcome.docx");
    ExpectShortcut(kit, "Redadirediv.lnk", "Redadirediv.dotm");
    ExpectShortcut(kit, "UnInstall.lnk", "UnInstall.exe");

    // The welcome document, opened in the Word stand-in.
    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty(); })) << "Word was not started";
    EXPECT_EQ(kit.WordArgs(), std::vector<std::string>{"\"" + kit.Dir() + "\\English_Welcome.docx\""});
}

TEST(SetupInstall, AbortAtTheAgreementInstallsNothing) {
    ScratchKit kit("abort");
    drv::Process setup;
    SetupWindow window;
    ReachAgreement(kit, setup, window);

    drv::Click(window.abort);
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), 2u) << "the user cancelled";

    std::vector<std::string> log = kit.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "<Abort> Pressed");
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    EXPECT_EQ(IndexOfPrefix(log, "Executing inifile"), -1);
    ExpectNothingInstalled(kit);
}

// The way a packager writes the switches by hand: the kit folder quoted, ending in "\", and
// the developer switch after it. The setup runs from another folder.
TEST(SetupInstall, QuotedKitFolderEndingInABackslashWithTheDeveloperSwitch) {
    ScratchKit kit("quoted", "My Kit");
    drv::Process setup;
    SetupWindow window;
    const std::string args = "\"/UnZipFolder=" + kit.Dir() + "\\\" /Zorvek";
    ASSERT_TRUE(setup.Start(kit.SetupExe(), args, kit.Parent()));
    ASSERT_TRUE(drv::WaitFor([&] { return window.Find(setup.Id()) && drv::IsShown(window.accept); }))
        << "the agreement step never came";
    EXPECT_EQ(drv::TextOf(window.memo).rfind("VERIDANE END USER LICENSE AGREEMENT\r\n", 0), 0u);
    AcceptAndFinish(setup, window);

    // The folder is taken as written, its backslash included.
    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOf(log, "Executing inifile [FilesInst] commands (15)..."), -1);
    EXPECT_NE(IndexOf(log, "  File overwritten: " + kit.Dir() + "\\\\Redadirediv.dotm over " + kit.InstallDir() +
                               "\\Redadirediv.dotm"),
              -1);
    EXPECT_EQ(IndexOfPrefix(log, "  File not found (Copy)"), -1);
    EXPECT_EQ(IndexOfPrefix(log, "  File not found (Overwrite)"), -1);
    EXPECT_EQ(IndexOf(log, "  FileCommandsFlag Raised"), -1);
    EXPECT_EQ(IndexOfPrefix(log, "Deleting Inifile: "), -1);
    EXPECT_TRUE(FileHere(kit.IniPath())) << "the developer switch keeps the configuration file";
    for (const char* name : {"Redadirediv.dotm", "Vrd.ini", "iGrid64.ocx", "Uninstall.exe", "VeridanSetup.ini"})
        EXPECT_TRUE(FileHere(kit.InstallDir() + "\\" + name)) << name;
    EXPECT_EQ(IniValue(kit.InstallDir() + "\\VeridanSetup.ini", "Install", "FolderName"), kit.FolderName());
    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty(); })) << "Word was not started";
}

// A line without a key is no command; the commands around it run and count.
TEST(SetupInstall, AKeylessLineInFilesInstEndsNothing) {
    ScratchKit kit("keyless");
    const std::string second = "2=overwrite \"Redadirediv.dotm\"";
    const std::string keyless = "=copy \"Vrd.ini\" \"%AppData%\\" + kit.FolderName() + "\\Keyless\"\r\n";
    std::string ini = ReadFileBytes(kit.IniPath());
    ASSERT_NE(ini.find(second), std::string::npos);
    WriteFileBytes(kit.IniPath(), Replaced(ini, second, keyless + second));
    drv::Process setup;
    SetupWindow window;
    ReachAgreement(kit, setup, window);
    AcceptAndFinish(setup, window);

    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOf(log, "Executing inifile [FilesInst] commands (15)..."), -1);
    int commands = 0;
    for (const std::string& line : log)
        if (line.rfind("* Command(", 0) == 0) ++commands;
    EXPECT_EQ(commands, 15);
    EXPECT_EQ(IndexOf(log, "  FileCommandsFlag Raised"), -1);
    EXPECT_FALSE(FolderHere(kit.InstallDir() + "\\Keyless"));
    for (const char* name : {"Redadirediv.dotm", "English_Welcome.docx", "Vrd.ini", "iGrid64.ocx", "Uninstall.exe"})
        EXPECT_TRUE(FileHere(kit.InstallDir() + "\\" + name)) << name;
    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty(); })) << "Word was not started";
}

namespace {

// An unattended installation with a Word of each bitness: Word's, not the setup's, decides.
void InstallUnattended(int wordBits) {
    ScratchKit kit("unattended" + std::to_string(wordBits), "kit", wordBits);
    kit.SetIni("Options", "Visible", "0");
    drv::Process setup;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), kit.Dir()));

    bool windowShown = false;
    std::vector<drv::Box> boxes = AnswerBoxesUntilExit(setup, nullptr, [&] {
        HWND form = drv::FindTopWindow(setup.Id(), "TMainSetupDlg");
        if (drv::IsShown(form)) windowShown = true;
    });
    ASSERT_TRUE(setup.WaitExit());
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_FALSE(windowShown);
    // The driver installer's notice waits for OK even here.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, KitMessage(kit.MessagesFile(), 9) + BitsText(wordBits));
    ExpectWordBitsDecide(kit);

    std::vector<std::string> log = kit.Log();
    int accepted = IndexOf(log, "<Accept terms> Pressed");
    int folderLine = IndexOf(log, "Veridane Folder-Name(inifile): " + kit.FolderName());
    ASSERT_NE(accepted, -1);
    ASSERT_NE(folderLine, -1);
    EXPECT_LT(accepted, folderLine) << "the agreement is ticked during start-up";
    int next = IndexOf(log, "<Next> pressed");
    ASSERT_GT(next, 0);
    EXPECT_EQ(log[next - 1].rfind("Startup location", 0), 0u) << "Next follows the checks: " << log[next - 1];
    EXPECT_NE(IndexOf(log, "Executing inifile [FilesInst] commands (15)...", next), -1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Done");
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();

    EXPECT_TRUE(FileHere(kit.InstallDir() + "\\Redadirediv.dotm"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, kit.UninstallKey(), "DisplayName"), "Veridane Demo");
    EXPECT_TRUE(FileHere(kit.StartMenuDir() + "\\UnInstall.lnk"));
    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty(); }));
}

}  // namespace

TEST(SetupInstall, UnattendedInstallWith64BitWord) {
    KIT_SKIP_UNLESS_RUNS(64);
    InstallUnattended(64);
}

TEST(SetupInstall, UnattendedInstallWith32BitWord) {
    KIT_SKIP_UNLESS_RUNS(32);
    InstallUnattended(32);
}

// The language shown when Next is pressed decides the welcome document opened in Word, the
// Start-menu shortcut's target and the language written into Vrd.ini.
struct LanguageCase {
    const char* language;
    const char* document;   // the one opened: the language's own, else the English one
};

class SetupLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(SetupLanguage, ChosenLanguageDecidesWelcomeDocumentAndSettings) {
    const LanguageCase& c = GetParam();
    ScratchKit kit(std::string("lang-") + c.language);
    drv::Process setup;
    SetupWindow window;
    ReachAgreement(kit, setup, window);

    ASSERT_TRUE(drv::ChooseComboItem(window.languages, c.language));
    const std::string resolved = "TMainSetupDlg.SetWelcomeFilename(): WelcomeFile: " + kit.Dir() + "\\" + c.document;
    ASSERT_TRUE(drv::WaitFor([&] {
        std::vector<std::string> log = kit.Log();
        return !log.empty() && log.back() == resolved;
    })) << "the change handler did not resolve " << c.document;
    AcceptAndFinish(setup, window);

    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty(); }));
    EXPECT_EQ(kit.WordArgs(), std::vector<std::string>{"\"" + kit.Dir() + "\\" + c.document + "\""});
    ExpectShortcut(kit, "Welcome.lnk", c.document);
    EXPECT_EQ(IniValue(kit.InstallDir() + "\\Vrd.ini", "Languages", "Interface"), c.language);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupLanguage,
                         testing::Values(LanguageCase{"Hebrew", "Hebrew_Welcome.docx"},
                                         LanguageCase{"Arabic", "English_Welcome.docx"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.language);
                         });

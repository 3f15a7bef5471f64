// Programs and libraries planted where the kit's programs run: the setup runs elevated from
// the folder where the kit was unpacked, the uninstaller from the install folder, both
// folders that the user can write. A regsvr32.exe in the setup's current folder and libraries
// named like those the programs load by name, lying beside the program, must stay unused.
// Wine prefers its own psapi whatever lies beside a program; WineDllOverride lets it load the
// stand-in the way Windows would. mscomctl.ocx Wine does not have, so none is needed for it.
// The welcome document, too, is opened by no program that a bare name would find there.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths, and
// associates a document type.
#include "E2eKit.h"
#include <gtest/gtest.h>

using namespace e2e;

namespace {

void CopyFixture(const std::string& fixture, const std::string& path) {
    ASSERT_TRUE(CopyFileA(FixturePath(fixture).c_str(), path.c_str(), FALSE)) << fixture << " -> " << path;
}

// A stand-in library that records each load in "<path>.loaded.txt".
void PlantLibrary(const std::string& path) { CopyFixture("nocomserver.dll", path); }

std::vector<std::string> Loads(const std::string& library) { return FileLines(library + ".loaded.txt"); }

// A stand-in program planted at a path; should it run after all, it is stopped at the end
// (the Word stand-in runs until told to stop).
class PlantedProgram {
public:
    PlantedProgram(const std::string& fixture, const std::string& path) : path_(path) { CopyFixture(fixture, path); }
    ~PlantedProgram() { StopStandIns(path_, 15000); }
    PlantedProgram(const PlantedProgram&) = delete;
    PlantedProgram& operator=(const PlantedProgram&) = delete;

    // Each stand-in records its start in "<path>.args.txt".
    bool Ran() const { return FileHere(path_ + ".args.txt"); }

private:
    std::string path_;
};

// Installs the kit with the setup started from the folder given, as a user starts it from
// wherever the kit was unpacked.
void InstallFrom(const ScratchKit& kit, const std::string& startFolder) {
    drv::Process setup;
    SetupWindow window;
    ASSERT_TRUE(setup.Start(kit.SetupExe(), kit.SetupArgs(), startFolder));
    ASSERT_TRUE(drv::WaitFor([&] { return window.Find(setup.Id()) && drv::IsShown(window.accept); }))
        << "the agreement step never came";
    bool ok = false;
    AcceptAndInstall(setup, window, ok);
    ASSERT_TRUE(ok);
}

}  // namespace

TEST(PlantedFiles, TheSetupRunsNoneOfThemAndStillRegistersItsControls) {
    ScratchKit kit("planted-setup");
    const std::string regsvr32 = kit.Dir() + "\\regsvr32.exe";
    CopyFixture("recorder.exe", regsvr32);
    const std::string psapi = kit.Dir() + "\\PSAPI.dll";
    const std::string mscomctl = kit.Dir() + "\\mscomctl.ocx";
    PlantLibrary(psapi);
    PlantLibrary(mscomctl);
    WineDllOverride override("VeridanSetup.exe", "psapi");
    ASSERT_TRUE(override.Set());

    drv::Process setup;
    SetupWindow window;
    ASSERT_TRUE(StartToAgreement(kit, setup, window)) << "the agreement step never came";
    bool ok = false;
    AcceptAndInstall(setup, window, ok);
    ASSERT_TRUE(ok);

    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOf(log, "winword.exe not found in processes"), -1);
    EXPECT_NE(IndexOf(log, "  iGrid successfully registered"), -1);
    EXPECT_NE(IndexOf(log, "Register mscomctl.ocx"), -1);
    EXPECT_FALSE(FileHere(regsvr32 + ".args.txt")) << "the planted regsvr32 ran";
    EXPECT_TRUE(Loads(psapi).empty()) << "the planted PSAPI.dll was loaded";
    EXPECT_TRUE(Loads(mscomctl).empty()) << "the planted mscomctl.ocx was loaded";
    // The control was registered all the same, by the system's regsvr32.
    EXPECT_EQ(FileLines(kit.ControlFile() + ".calls.txt"), std::vector<std::string>{"register"});
    std::vector<std::string> hosts = FileLines(kit.ControlFile() + ".host.txt");
    ASSERT_EQ(hosts.size(), 1u);
    const std::string system = Lowered(WindowsDir() + "\\system32\\regsvr32.exe");
    EXPECT_NE(Lowered(hosts[0]).find(system), std::string::npos) << hosts[0];
}

TEST(PlantedFiles, TheUninstallerDoesNotLoadAPsapiDllBesideIt) {
    ScratchKit kit("planted-uninstall");
    ScratchDir installed;
    const std::string uninstall = installed.File("Uninstall.exe");
    ASSERT_TRUE(CopyFileA((kit.Dir() + "\\Uninstall.exe").c_str(), uninstall.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(kit.IniPath().c_str(), installed.File("VeridanSetup.ini").c_str(), FALSE));
    const std::string psapi = installed.File("PSAPI.dll");
    PlantLibrary(psapi);
    WineDllOverride override("Uninstall.exe", "psapi");
    ASSERT_TRUE(override.Set());

    drv::Process program;
    ASSERT_TRUE(program.Start(uninstall, "", installed.Path()));
    HWND form = nullptr;
    HWND next = nullptr;
    // Next comes on once the Word check has listed the processes.
    ASSERT_TRUE(drv::WaitFor([&] {
        form = drv::FindTopWindow(program.Id(), "TUnInstMainDlg");
        next = form ? drv::FindChild(form, "Button", "Next") : nullptr;
        return drv::IsShown(form) && drv::IsEnabled(next);
    })) << "Next was never enabled";
    drv::Click(drv::FindChild(form, "Button", "Abort"));
    ASSERT_TRUE(program.WaitExit());

    EXPECT_NE(IndexOf(LogTexts(installed.File("Uninstall.log")), "winword.exe not found in processes"), -1);
    EXPECT_TRUE(Loads(psapi).empty()) << "the planted PSAPI.dll was loaded";
}

// A Winword.exe where the kit was unpacked, or in the folder the setup was started from, is
// none of Word's: the welcome document goes to the Word that the check found through App Paths.
TEST(PlantedFiles, TheWelcomeDocumentOpensInTheWordThatTheCheckFound) {
    ScratchKit kit("planted-word");
    ScratchDir startFolder;
    PlantedProgram inKit("winword.exe", kit.Dir() + "\\Winword.exe");
    PlantedProgram inStartFolder("winword.exe", startFolder.File("Winword.exe"));
    InstallFrom(kit, startFolder.Path());

    ASSERT_TRUE(drv::WaitFor([&] { return !kit.WordArgs().empty() || inKit.Ran() || inStartFolder.Ran(); }))
        << "no Word was started";
    EXPECT_EQ(kit.WordArgs(), std::vector<std::string>{"\"" + kit.Dir() + "\\English_Welcome.docx\""});
    EXPECT_FALSE(inKit.Ran()) << "the Winword.exe in the kit folder ran";
    EXPECT_FALSE(inStartFolder.Ran()) << "the Winword.exe in the start folder ran";
}

// Without an App Paths entry the check finds no Word by its path (the Winword.exe in the
// start folder is no finding): the document itself goes to the shell, which opens it, shown
// normally, in the program registered for its extension.
TEST(PlantedFiles, WithoutAppPathsTheDocumentOpensInTheProgramRegisteredForIt) {
    ScratchKit kit("planted-noapppaths");
    kit.SetWordVersion(16, false);
    ScratchDir viewerFolder;
    const std::string viewer = viewerFolder.File("viewer.exe");
    CopyFixture("recorder.exe", viewer);
    DocumentAssociation documents(".docx", viewer, "KitE2E.Document." + std::to_string(GetCurrentProcessId()));
    ScratchDir startFolder;
    PlantedProgram inKit("winword.exe", kit.Dir() + "\\Winword.exe");
    PlantedProgram inStartFolder("winword.exe", startFolder.File("Winword.exe"));
    InstallFrom(kit, startFolder.Path());

    std::vector<std::string> log = kit.Log();
    EXPECT_NE(IndexOfPrefix(log, "Winword not found in Registry: "), -1);
    ASSERT_TRUE(drv::WaitFor([&] { return FileHere(viewer + ".args.txt") || inKit.Ran() || inStartFolder.Ran(); }))
        << "the document was not opened";
    EXPECT_EQ(FileLines(viewer + ".args.txt"), std::vector<std::string>{"\"" + kit.Dir() + "\\English_Welcome.docx\""});
    EXPECT_EQ(FileLines(viewer + ".show.txt"), std::vector<std::string>{std::to_string(SW_SHOWNORMAL)});
    EXPECT_FALSE(inKit.Ran()) << "the Winword.exe in the kit folder ran";
    EXPECT_FALSE(inStartFolder.Ran()) << "the Winword.exe in the start folder ran";
    EXPECT_TRUE(kit.WordArgs().empty()) << "Word was started by a name";
}

// Programs and libraries planted where the kit's programs run: the setup runs elevated from
// the folder where the kit was unpacked, the uninstaller from the install folder, both
// folders that the user can write. A regsvr32.exe in the setup's current folder and libraries
// named like those the programs load by name, lying beside the program, must stay unused.
// Wine prefers its own psapi whatever lies beside a program; WineDllOverride lets it load the
// stand-in the way Windows would. mscomctl.ocx Wine does not have, so none is needed for it.
// KIT_SHARED_REGISTRY: installs into the Start menu, the Uninstall key and App Paths.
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

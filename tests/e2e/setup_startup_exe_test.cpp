// The real VeridanSetup.exe in a scratch kit folder: the two start-ups that end the program
// by themselves after their error box, without configuration file and with a failure while
// the window is hidden.
#include "MyLib.h"
#include "TestSupport.h"
#include "WinDriver.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SetupStartupExe : public ::testing::Test {
protected:
    SetupStartupExe() {
        const std::string built = std::string(KIT_BINARY_DIR) + "\\setup\\VeridanSetup.exe";
        copied = CopyFileA(built.c_str(), Exe().c_str(), FALSE) != FALSE;
    }

    std::string Exe() const { return kit.File("VeridanSetup.exe"); }
    Lines Log() const { return LogTexts(kit.File("VeridanSetup.log")); }

    // Starts the setup, answers its one error box with OK and waits for the program to end,
    // watching whether the main window is ever shown before the box is answered or after.
    void RunToItsEnd(drv::Box& box) {
        ASSERT_TRUE(copied);
        ASSERT_TRUE(setup.Start(Exe(), "", kit.Path()));
        ASSERT_TRUE(drv::WaitBox(setup.Id(), box)) << "no box came";
        shownBeforeBox = drv::IsShown(drv::FindTopWindow(setup.Id(), "TMainSetupDlg"));
        ASSERT_TRUE(drv::PressBoxButton(box, "OK"));
        ASSERT_TRUE(drv::WaitFor([&] {
            if (drv::IsShown(drv::FindTopWindow(setup.Id(), "TMainSetupDlg"))) shownAfterBox = true;
            return !setup.Running();
        })) << "the setup did not end";
        EXPECT_EQ(setup.ExitCode(), 1u) << "a start-up failure";
    }

    static bool IsClosingLine(const std::string& line) {
        return line.rfind("Closing", 0) == 0 && line.size() >= 10 && line.compare(line.size() - 3, 3, "...") == 0;
    }

    ScratchDir kit;
    bool copied = false;
    drv::Process setup;
    bool shownBeforeBox = false;
    bool shownAfterBox = false;
};

TEST_F(SetupStartupExe, WithoutConfigurationTheBoxComesFirstAndTheTimerClosesTheWindow) {
    drv::Box box;
    RunToItsEnd(box);

    EXPECT_EQ(box.title, "Error");
    EXPECT_NE(box.text.find("Error installing Veridane"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Config file not found"), std::string::npos) << box.text;
    EXPECT_FALSE(shownBeforeBox);

    Lines log = Log();
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], Exe() + " Starting...   Ver. 1.59");
    EXPECT_EQ(log[1], "Windows folder: " + GetEnvVar("systemroot"));
    EXPECT_EQ(log[log.size() - 4], "AppData folder: " + GetEnvVar("AppData"));
    EXPECT_EQ(log[log.size() - 3], "Inifile not found: " + kit.Path() + "\\/VeridanSetup_*.ini");
    EXPECT_EQ(log[log.size() - 2], "ErrorDlg(): Error installing Veridane Config file not found");
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    // Nothing between the start line and the configuration but the environment and drive lines.
    for (const std::string& line : log) EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}

TEST_F(SetupStartupExe, AFailureWithTheWindowHiddenEndsTheProgramAfterTheBox) {
    WriteFileBytes(kit.File("VeridanSetup_kit.ini"),
                   "[Install]\r\nFolderName=KitStartupExeTest\r\n[Options]\r\nVisible=0\r\n"
                   "[LanguagesInterface]\r\n1=German\r\n");
    drv::Box box;
    RunToItsEnd(box);

    EXPECT_EQ(box.title, "Error");
    EXPECT_NE(box.text.find("List index out of bounds (1)"), std::string::npos) << box.text;
    EXPECT_FALSE(shownBeforeBox);
    EXPECT_FALSE(shownAfterBox);

    Lines log = Log();
    ASSERT_GE(log.size(), 7u);
    const Lines tail(log.end() - 7, log.end() - 1);
    EXPECT_EQ(tail, (Lines{"Inifile found: " + kit.File("VeridanSetup_kit.ini"), "ShowMainForm = False",
                           "<Accept terms> Pressed", "Deleting Inifile: " + kit.File("VeridanSetup_kit.ini"),
                           "ErrorDlg(): Error installing Veridane List index out of bounds (1)",
                           "Exception in TMainSetupDlg.FormCreate(9): List index out of bounds (1)"}));
    EXPECT_TRUE(IsClosingLine(log.back())) << log.back();
    EXPECT_FALSE(PathExists(kit.File("VeridanSetup_kit.ini")));
}

}  // namespace

// The real Uninstall.exe, copied into a scratch folder and driven through its window and its
// message boxes as a user would. Its removal works on the all-users Start menu and the HKLM
// Uninstall key, and its Word check sees every winword.exe (KIT_SHARED_REGISTRY).
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "UninstallTestHelpers.h"
#include <shlobj.h>
#include <algorithm>

using untest::EnvVar;
using untest::UninstallProcess;

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    return text;
}

class ProgramTest : public testing::Test {
protected:
    // Members initialise in declaration order (dir, appData_, program, programs), so the AppData
    // variable already points into the scratch folder when the program is set up in dir; its
    // folder is then created so %AppData% paths in the ini resolve to a real place.
    ProgramTest() : appData_("AppData", dir.File("AppData")), program(dir.Path()) {
        CreateDirectoryA(dir.File("AppData").c_str(), nullptr);
        programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
    }

    // The window once the timer's checks have enabled Next.
    HWND WaitUntilReady() {
        // The window may not have appeared; EXPECT rather than ASSERT because this helper returns
        // a value, so each caller asserts on the null it gets back.
        HWND window = program.MainWindow();
        EXPECT_NE(nullptr, window);
        if (!window) return nullptr;
        // Next starts disabled and is enabled only once the start-up checks have run, so an
        // enabled Next is the sign that the log's start-up lines are complete; on timeout the log
        // is printed to show how far it got.
        HWND next = untest::FindButton(window, "Next");
        EXPECT_TRUE(PollUntil([&] { return next && IsWindowEnabled(next); })) << Joined(program.Log());
        return window;
    }

    // Declared first, so its paths exist when appData_ and program are built from them in the
    // initialiser list.
    ScratchDir dir;
    EnvVar appData_;
    UninstallProcess program;
    // The all-users Programs folder, below which the program looks for the shortcut folder it
    // removes; CSIDL_COMMON_PROGRAMS with false does not create it.
    std::string programs;
};

}  // namespace

// Without "VeridanSetup.ini" beside it: the defaults, no file command, and the Start-menu and
// registry steps for "Veridane"; then Finish ends the program.
TEST_F(ProgramTest, WithoutItsIniItRemovesVeridaneAndFinishes) {
    program.Start();
    HWND window = WaitUntilReady();
    ASSERT_NE(nullptr, window);

    EXPECT_EQ("Uninstall Veridan  Ver. 1.13", untest::WindowText(window));
    // The window is topmost.
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ("This will uninstall VERIDAE. Are you sure you want to continue?",
              Trim(untest::WindowText(untest::FindMemo(window))));
    HWND abort = untest::FindButton(window, "Abort");
    EXPECT_TRUE(IsWindowEnabled(abort));

    // Next starts the removal; afterwards Finish appears, and Abort is disabled once the steps are
    // done.
    untest::Click(untest::FindButton(window, "Next"));
    HWND finish = nullptr;
    // Polls instead of waiting a fixed time, since the steps run after the click; the log shows
    // where a timeout stopped.
    ASSERT_TRUE(PollUntil([&] {
        finish = untest::FindButton(window, "Finish");
        return finish && IsWindowEnabled(finish);
    })) << Joined(program.Log());
    EXPECT_EQ("Uninstall completed Successfully", untest::WindowText(untest::FindMemo(window)));
    EXPECT_FALSE(IsWindowEnabled(abort));

    untest::Click(finish);
    ASSERT_TRUE(program.WaitForExit());
    // Exit code 0 marks a finished removal, unlike 2 for a cancel and 1 for a failure in the tests
    // below.
    EXPECT_EQ(0u, program.ExitCode());

    // With no ini the default folder name "Veridane" is used for both paths, e.g. the key becomes
    // kUninstallKey + "Veridane".
    std::string folder = programs + "\\Veridane";
    std::string key = std::string(kUninstallKey) + "Veridane";
    // The first "<Next> pressed" runs the steps, with "Removing Files (0)..." since there are no
    // [FilesUnInst] commands; the Finish click is logged as a second "<Next> pressed", followed by
    // "Done".
    std::vector<std::string> expected = {
        program.Exe() + " Starting...   Ver. 1.13",
        "Inifile not found: " + dir.File("VeridanSetup.ini"),
        "Veridane Folder-Name(inifile): Veridane",
        "winword.exe not found in processes",
        "Word Version: 0 - Version not identified",
        "Templates location not found in Registry",
        "Startup location not found in Registry",
        "<Next> pressed",
        "Removing Files (0)...",
        "Removing Shortcuts from the Start button: " + folder,
        "  Folder does not exists: " + folder,
        "Remove App. from Add Remove Programs: " + key,
        "  Enable to Delete Key from Registry: " + key,
        "Uninstall completed Successfully",
        "<Next> pressed",
        "Done",
    };
    // The whole log is compared, so an added, lost or reordered line fails the test.
    EXPECT_EQ(expected, program.Log());
}

// A configuration of its own: its folder name, no Word check, a short messages file. Abort
// in Step 2 ends the program and removes nothing.
TEST_F(ProgramTest, AbortInStep2RemovesNothing) {
    // A unique name keeps the shortcut folder and HKLM key apart from other runs and from real
    // entries.
    std::string name = untest::UniqueName("KitUnInstExe-");
    std::string installDir = dir.File("AppData\\" + name);
    std::string folder = programs + "\\" + name;
    std::string key = std::string(kUninstallKey) + name;
    CreateDirectoryA(installDir.c_str(), nullptr);
    // A heading and two entries without text; the memo then shows "Message not defined".
    WriteFileBytes(installDir + "\\English_Messages.txt", "Heading\r\n1;\r\n2;\r\n");
    WriteFileBytes(installDir + "\\Redadirediv.dotm", "template");
    // CloseWord=0 skips the Word process check, so the log has no winword line; the single delete
    // command would remove the template if the removal ran.
    WriteFileBytes(dir.File("VeridanSetup.ini"),
                   "[Install]\r\nFolderName=" + name +
                       "\r\n[Options]\r\nCloseWord=0\r\n"
                       "[FilesUnInst]\r\n1=delete \"%AppData%\\" + name + "\\Redadirediv.dotm\"\r\n");
    // The shortcut folder and key are made to exist, so any removal before the abort would show in
    // the checks below.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteFileBytes(folder + "\\UnInstall.lnk", "link");
    untest::SetRegString(HKEY_LOCAL_MACHINE, key, "DisplayName", "Kit test");

    program.Start();
    HWND window = WaitUntilReady();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("Message not defined", Trim(untest::WindowText(untest::FindMemo(window))));
    untest::Click(untest::FindButton(window, "Abort"));
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(2u, program.ExitCode()) << "the user cancelled";

    // The state is read first and cleaned up before the expectations, so a failing expectation
    // cannot leave entries in the Start menu or HKLM.
    bool linkKept = PathExists(folder + "\\UnInstall.lnk");
    bool keyKept = untest::KeyExists(HKEY_LOCAL_MACHINE, key);
    RemoveTree(folder);
    Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);

    EXPECT_TRUE(linkKept);
    EXPECT_TRUE(keyKept);
    EXPECT_EQ("template", ReadFileBytes(installDir + "\\Redadirediv.dotm"));
    // Compared with the first test: no "Inifile not found" and no winword line, and nothing after
    // "User aborting...".
    std::vector<std::string> expected = {
        program.Exe() + " Starting...   Ver. 1.13",
        "Veridane Folder-Name(inifile): " + name,
        "Word Version: 0 - Version not identified",
        "Templates location not found in Registry",
        "Startup location not found in Registry",
        "User aborting...",
    };
    EXPECT_EQ(expected, program.Log());
}

// Word running: the question comes again after Retry, and Abort ends the program.
TEST_F(ProgramTest, AbortOnTheWordQuestionEndsTheProgram) {
    // A copy of the fixture runs as winword.exe from the scratch folder, which the program's check
    // sees as a running Word.
    CreateDirectoryA(dir.File("Office").c_str(), nullptr);
    kittest::CopyFixture("winword.exe", dir.File("Office\\winword.exe"));
    kittest::RunningWaiter word(dir.File("Office\\winword.exe"));
    ASSERT_TRUE(word.Started());

    program.Start();
    // The Confirm box comes while Next is still disabled, so the start-up checks wait for the
    // answer.
    HWND box = program.WaitForBox();
    ASSERT_NE(nullptr, box) << Joined(program.Log());
    EXPECT_EQ("Confirm", untest::WindowText(box));
    EXPECT_EQ(0u, untest::BoxText(box).find("To continue setup you must close Microsoft Word"))
        << untest::BoxText(box);
    EXPECT_FALSE(IsWindowEnabled(untest::FindButton(program.MainWindow(), "Next")));
    // Retry reruns the check; Word is still running, so a second "found" line is logged and the
    // box comes again.
    untest::Click(GetDlgItem(box, IDRETRY));

    // Waiting for the second "found" line first keeps WaitForBox from returning the first box
    // while it closes.
    ASSERT_TRUE(PollUntil([&] {
        std::vector<std::string> log = program.Log();
        return std::count(log.begin(), log.end(), "winword.exe found in processes") == 2;
    })) << Joined(program.Log());
    HWND second = program.WaitForBox();
    ASSERT_NE(nullptr, second);
    untest::Click(GetDlgItem(second, IDABORT));

    ASSERT_TRUE(program.WaitForExit()) << Joined(program.Log());
    EXPECT_EQ(2u, program.ExitCode()) << "the user cancelled";
    std::vector<std::string> log = program.Log();
    // Three start-up lines, the two "found" lines and the abort line, with nothing after the
    // abort.
    ASSERT_EQ(6u, log.size()) << Joined(log);
    EXPECT_EQ("winword.exe found in processes", log[3]);
    EXPECT_EQ("winword.exe found in processes", log[4]);
    EXPECT_EQ("User Aborted Uninstall in Word opened form", log[5]) << "and nothing after it";
}

// A messages file that another program holds open without sharing fails the start-up: its
// error box, its log line, and a window left in Step 1 that only the close box ends; the
// program then ends with exit code 1.
TEST_F(ProgramTest, AStartUpFailureLeavesTheWindowInStep1) {
    std::string name = untest::UniqueName("KitUnInstExe-");
    std::string messages = dir.File("AppData\\" + name + "\\English_Messages.txt");
    CreateDirectoryA(dir.File("AppData\\" + name).c_str(), nullptr);
    WriteFileBytes(messages, "Heading\r\n");
    WriteFileBytes(dir.File("VeridanSetup.ini"),
                   "[Install]\r\nFolderName=" + name + "\r\n[Options]\r\nCloseWord=0\r\n");
    // Share mode 0: while this handle lives, the program cannot open the messages file.
    HANDLE held = CreateFileA(messages.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const std::string failure = "Cannot open file \"" + messages + "\"";

    program.Start();
    HWND box = program.WaitForBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Error", untest::WindowText(box));
    // The box joins its heading and the failure text with "\r".
    EXPECT_EQ("Error Uninstalling Veridane\r" + failure, untest::BoxText(box));
    untest::Click(GetDlgItem(box, IDOK));

    HWND window = program.MainWindow();
    ASSERT_NE(nullptr, window);
    // The handle is kept until the failure is logged, so the program meets the file while it is
    // still held.
    EXPECT_TRUE(program.WaitForLogLine("Exception in TUnInstMainDlg.FormCreate(): " + failure));
    CloseHandle(held);
    // Both buttons stay disabled: the window remains in Step 1 with no way forward or back.
    EXPECT_FALSE(IsWindowEnabled(untest::FindButton(window, "Next")));
    EXPECT_FALSE(IsWindowEnabled(untest::FindButton(window, "Abort")));

    // Posted rather than sent, so the test does not block on the program's message loop.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(1u, program.ExitCode()) << "the failure outranks the close box";
    std::vector<std::string> expected = {
        program.Exe() + " Starting...   Ver. 1.13",
        "Veridane Folder-Name(inifile): " + name,
        "Exception in TUnInstMainDlg.FormCreate(): " + failure,
    };
    EXPECT_EQ(expected, program.Log());
}

// A logo whose extension names no picture format keeps the built-in logo: the failure is
// logged and the removal goes on.
TEST_F(ProgramTest, ALogoThatIsNoPictureIsLoggedAndTheRemovalGoesOn) {
    std::string name = untest::UniqueName("KitUnInstExe-");
    std::string installDir = dir.File("AppData\\" + name);
    CreateDirectoryA(installDir.c_str(), nullptr);
    // An extension that names no picture format, so loading the logo fails.
    WriteFileBytes(installDir + "\\logo.xyz", "not a picture");
    WriteFileBytes(installDir + "\\Redadirediv.dotm", "template");
    // AddToStart=0 and UnInstall=0 turn off the shortcut and registry steps, so only the delete
    // command runs.
    WriteFileBytes(dir.File("VeridanSetup.ini"),
                   "[Install]\r\nFolderName=" + name +
                       "\r\n[Options]\r\nCloseWord=0\r\nAddToStart=0\r\nUnInstall=0\r\n[Files]\r\nLogoFile=logo.xyz\r\n"
                       "[FilesUnInst]\r\n1=delete \"%AppData%\\" + name + "\\Redadirediv.dotm\"\r\n");

    program.Start();
    HWND window = WaitUntilReady();
    ASSERT_NE(nullptr, window);
    // A short wait finds no box: the logo failure is only logged.
    EXPECT_EQ(nullptr, program.WaitForBox(500)) << "no box";
    untest::Click(untest::FindButton(window, "Next"));
    HWND finish = nullptr;
    ASSERT_TRUE(PollUntil([&] {
        finish = untest::FindButton(window, "Finish");
        return finish && IsWindowEnabled(finish);
    })) << Joined(program.Log());
    untest::Click(finish);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0u, program.ExitCode());

    // The delete ran, so the removal went on after the logo failure.
    EXPECT_FALSE(PathExists(installDir + "\\Redadirediv.dotm"));
    std::vector<std::string> log = program.Log();
    ASSERT_GE(log.size(), 4u) << Joined(log);
    // log[2] sits after the start and folder-name lines and before the Word line; with CloseWord=0
    // there is no winword line in between.
    EXPECT_EQ("Exception in TUnInstMainDlg.FormCreate.LoadLogo(" + installDir +
                  "\\logo.xyz): Unknown picture file extension (.xyz)",
              log[2]);
    EXPECT_EQ("Word Version: 0 - Version not identified", log[3]);
}

// A failure that reaches the application's report has been shown to the user: here the log,
// held open by another program, takes no "<Next> pressed". Closing the window afterwards ends
// the program with exit code 1, not as a cancel.
TEST_F(ProgramTest, AFailureShownByTheApplicationsReportEndsWithExitCode1) {
    WriteFileBytes(dir.File("VeridanSetup.ini"),
                   "[Install]\r\nFolderName=" + untest::UniqueName("KitUnInstExe-") +
                       "\r\n[Options]\r\nCloseWord=0\r\nAddToStart=0\r\nUnInstall=0\r\n");
    program.Start();
    HWND window = WaitUntilReady();
    ASSERT_NE(nullptr, window);
    // Taken after start-up has written its lines; share mode 0 makes the program's next log write,
    // "<Next> pressed", fail.
    HANDLE held = CreateFileA(program.LogPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    untest::Click(untest::FindButton(window, "Next"));
    HWND box = program.WaitForBox();
    // The text is read and the box closed before the handle is released, and the expectation comes
    // after both, so a missing box still frees the log.
    std::string text = box ? untest::BoxText(box) : std::string();
    if (box) untest::Click(GetDlgItem(box, IDOK));
    CloseHandle(held);
    EXPECT_EQ("File access denied", text);

    // Waits until no box is left, so Next is checked on the main window and not while a box is up.
    ASSERT_TRUE(PollUntil([&] { return program.WaitForBox(100) == nullptr; }));
    EXPECT_TRUE(IsWindowEnabled(untest::FindButton(window, "Next"))) << "the removal did not start";
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit());
    // Closing after a shown failure gives exit code 1, not the cancel code 2.
    EXPECT_EQ(1u, program.ExitCode());
}

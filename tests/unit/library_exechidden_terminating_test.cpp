// ExecHiddenAndWait gives up waiting once the application has been told to terminate.
// The application object cannot be brought back from that, so this runs in an exe of its own.
#include "Application.h"
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include <gtest/gtest.h>
#include <thread>

TEST(ExecHiddenAndWait, StopsWaitingWhenTheApplicationTerminates) {
    ScratchDir dir;
    std::string exe = dir.File("longrunner.exe");
    kittest::CopyFixture("waiter.exe", exe);
    // Should the call keep waiting, the program is stopped after a while, and the checks
    // below find it gone.
    HANDLE checked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([exe, checked] {
        WaitForSingleObject(checked, 20000);
        WriteFileBytes(exe + ".stop", "stop");
    });
    App().Terminate();
    DWORD exitCode = 0;
    EXPECT_TRUE(ExecHiddenAndWait(exe, "/hidden", &exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE)) << "a wait cut short is no exit code 0";
    ASSERT_TRUE(kittest::WaitForFile(exe + ".ready"));
    EXPECT_TRUE(IsProcessRunning("longrunner.exe"));
    EXPECT_EQ(FileLines(exe + ".args.txt"), std::vector<std::string>{"/hidden"});
    SetEvent(checked);
    watchdog.join();
    CloseHandle(checked);
    for (int i = 0; i < 300 && IsProcessRunning("longrunner.exe"); ++i) Sleep(50);
}

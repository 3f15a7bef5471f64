// The process list and whether a program runs, seen on real processes: copies of the
// waiter fixture started under the names to look for.
//
// KIT_SHARED_REGISTRY: other tests run a winword.exe too (the Word checks, the end-to-end
// runs); holding the same lock keeps them from running while this one looks for it.
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <gtest/gtest.h>

using kittest::CopyFixture;
using kittest::RunningWaiter;
using kittest::SuspendedProgram;

namespace {

std::string OwnExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

int IndexOf(const StringList& list, const std::string& text) {
    for (int i = 0; i < list.Count(); ++i) {
        if (SameText(list[i], text)) return i;
    }
    return -1;
}

}  // namespace

TEST(ProcessList, NtListHoldsFullPathsOfRunningPrograms) {
    StringList list;
    list.Add("kept");
    GetProcessList(&list);
    ASSERT_GT(list.Count(), 1);
    EXPECT_EQ(list[0], "kept");   // appended to, never cleared
    EXPECT_GE(IndexOf(list, OwnExePath()), 1);

    StringList psapi;
    ListProcessesPsapi(&psapi);
    EXPECT_GE(IndexOf(psapi, OwnExePath()), 0);
}

TEST(ProcessList, ToolhelpListHoldsExecutableNames) {
    StringList list;
    ListProcessesToolhelp(&list);
    EXPECT_GE(IndexOf(list, ExtractFileName(OwnExePath())), 0);
}

TEST(ProcessList, NullListIsIgnored) {
    GetProcessList(nullptr);
    ListProcessesPsapi(nullptr);
    ListProcessesToolhelp(nullptr);
}

TEST(ProcessList, StartedProgramIsListedByItsPath) {
    ScratchDir dir;
    std::string exe = dir.File("kitprobe.exe");
    CopyFixture("waiter.exe", exe);
    RunningWaiter waiter(exe);
    ASSERT_TRUE(waiter.Started());
    StringList list;
    GetProcessList(&list);
    EXPECT_GE(IndexOf(list, exe), 0);
}

struct RunningCase {
    std::string runningAs;   // the file name the waiter runs under
    std::string asked;       // the name IsProcessRunning is asked for
    bool expected;
};

TEST(IsProcessRunning, MatchesTheWholeFileNameWithAsciiCaseFolding) {
    const std::vector<RunningCase> cases = {
        {"winword.exe", "winword.exe", true},
        {"WinWord.exe", "winword.exe", true},
        {"WINWORD.EXE", "winword.exe", true},
        {"winword.exe", "WINWORD.EXE", true},
        {"winword.exe.bak", "winword.exe", false},
        {"mywinword.exe", "winword.exe", false},
        {"winword.exe", "word.exe", false},
        {"winword.exe", "winword", false},
        // Only a to z fold: a capital A-umlaut (0xC4) is not its small form (0xE4).
        {"\xC4pfel.exe", "\xC4PFEL.EXE", true},
        {"\xC4pfel.exe", "\xE4pfel.exe", false},
    };
    for (const RunningCase& c : cases) {
        ScratchDir dir;
        std::string exe = dir.File(c.runningAs);
        CopyFixture("waiter.exe", exe);
        RunningWaiter waiter(exe);
        ASSERT_TRUE(waiter.Started()) << c.runningAs;
        EXPECT_EQ(IsProcessRunning(c.asked), c.expected) << c.runningAs << " asked " << c.asked;
    }
}

TEST(IsProcessRunning, FalseOnceTheProgramHasEnded) {
    ScratchDir dir;
    std::string exe = dir.File("winword.exe");
    CopyFixture("winword.exe", exe);
    RunningWaiter waiter(exe);
    ASSERT_TRUE(waiter.Started());
    ASSERT_TRUE(IsProcessRunning("winword.exe"));
    waiter.Stop();
    EXPECT_FALSE(IsProcessRunning("winword.exe"));
}

// Word of the other bitness is the case on the field; a program not yet past its loader is
// the case that shows the same here: its module list cannot be read.
TEST(IsProcessRunning, SeesAProgramWhoseModuleListCannotBeRead) {
    ScratchDir dir;
    std::string exe = dir.File("winword.exe");
    CopyFixture("waiter.exe", exe);
    SuspendedProgram word(exe);
    ASSERT_TRUE(word.Started());
    ASSERT_FALSE(word.ModuleListReadable()) << "the case this test is about";

    EXPECT_TRUE(IsProcessRunning("winword.exe"));
    StringList list;
    ListProcessesPsapi(&list);
    EXPECT_GE(IndexOf(list, exe), 0) << "listed by its full path";
}

TEST(IsProcessRunning, OwnProgramAndNothingForEmptyOrUnknownNames) {
    EXPECT_TRUE(IsProcessRunning(ExtractFileName(OwnExePath())));
    EXPECT_FALSE(IsProcessRunning(""));
    EXPECT_FALSE(IsProcessRunning("no-such-program-" + std::to_string(GetCurrentProcessId()) + ".exe"));
}

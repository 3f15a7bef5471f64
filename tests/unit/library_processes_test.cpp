// The process list and whether a program runs, seen on real processes: copies of the
// waiter fixture started under the names to look for.
//
// KIT_SHARED_REGISTRY: other tests run a winword.exe too (the Word checks, the end-to-end
// runs); holding the same lock keeps them from running while this one looks for it.
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <gtest/gtest.h>
#include <memory>

using kittest::CopyFixture;
using kittest::OwnExePath;
using kittest::RunningWaiter;
using kittest::SuspendedProgram;

namespace {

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
class UnreadableWord : public testing::Test {
protected:
    void SetUp() override {
        CopyFixture("waiter.exe", exe);
        word = std::make_unique<SuspendedProgram>(exe);
        ASSERT_TRUE(word->Started());
        ASSERT_FALSE(word->ModuleListReadable()) << "the case these tests are about";
    }

    ScratchDir dir;
    const std::string exe = dir.File("winword.exe");
    std::unique_ptr<SuspendedProgram> word;
};

TEST_F(UnreadableWord, IsSeenByItsImageName) {
    EXPECT_TRUE(IsProcessRunning("winword.exe"));
    StringList list;
    ListProcessesPsapi(&list);
    EXPECT_GE(IndexOf(list, exe), 0) << "listed by its full path";
}

// Wine cannot make another session: the session lookup is faked. A program whose module
// list cannot be read is listed by its image name unless it runs in another session: another
// user's Word must not keep this user in the "close Word" loop, but a Word whose session
// cannot be read (an elevated one, as the session lookup needs query rights) may be this
// user's own and must not let the setup go ahead while it runs.
namespace {

DWORD g_otherProcess = 0;      // the process the fake lookups below speak of
const DWORD kOwnSession = 1;

BOOL WINAPI OtherSession(DWORD processId, DWORD* session) {
    *session = processId == g_otherProcess ? kOwnSession + 1 : kOwnSession;
    return TRUE;
}

BOOL WINAPI SessionUnreadable(DWORD processId, DWORD* session) {
    if (processId == g_otherProcess) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *session = kOwnSession;
    return TRUE;
}

BOOL WINAPI OwnSessionUnreadable(DWORD processId, DWORD* session) {
    if (processId == GetCurrentProcessId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *session = kOwnSession + 1;
    return TRUE;
}

BOOL WINAPI OwnSession(DWORD, DWORD* session) {
    *session = kOwnSession;
    return TRUE;
}

// Gives the process list a session lookup while it lives.
class GivenSessionLookup {
public:
    explicit GivenSessionLookup(ProcessSessionLookup lookup) { SetProcessSessionLookup(lookup); }
    ~GivenSessionLookup() { SetProcessSessionLookup(nullptr); }
    GivenSessionLookup(const GivenSessionLookup&) = delete;
    GivenSessionLookup& operator=(const GivenSessionLookup&) = delete;
};

}  // namespace

TEST_F(UnreadableWord, CountsUnlessInAnotherSession) {
    g_otherProcess = word->Id();

    const struct {
        const char* name;
        ProcessSessionLookup lookup;
        bool listed;
    } cases[] = {
        {"another session", OtherSession, false},
        {"a session that cannot be read", SessionUnreadable, true},
        {"the caller's own session cannot be read", OwnSessionUnreadable, true},
        {"the own session", OwnSession, true},
    };
    for (const auto& c : cases) {
        GivenSessionLookup given(c.lookup);
        StringList list;
        ListProcessesPsapi(&list);
        EXPECT_EQ(IndexOf(list, exe) >= 0, c.listed) << c.name;
        EXPECT_EQ(IsProcessRunning("winword.exe"), c.listed) << c.name;
        EXPECT_GE(IndexOf(list, OwnExePath()), 0) << c.name;
    }
}

// A running program of either bitness is listed by its full path and found by its name, in
// both builds. A 32-bit program cannot read a 64-bit one's module list (the 64-bit Word seen
// from the 32-bit kit): that one is seen through its image name.
void ExpectProgramOfBitnessSeen(int bits) {
    ScratchDir dir;
    std::string exe = dir.File("winword.exe");
    ASSERT_TRUE(CopyFileA(FixturePath("waiter.exe", bits).c_str(), exe.c_str(), FALSE));
    RunningWaiter waiter(exe);
    ASSERT_TRUE(waiter.Started());
    const bool readable = !(kBuildBits == 32 && bits == 64);
    EXPECT_EQ(kittest::ModuleListReadable(waiter.Id()), readable) << "module list of a " << bits << "-bit program";

    EXPECT_TRUE(IsProcessRunning("winword.exe"));
    StringList list;
    ListProcessesPsapi(&list);
    EXPECT_GE(IndexOf(list, exe), 0) << "listed by its full path";
    waiter.Stop();
    EXPECT_FALSE(IsProcessRunning("winword.exe"));
}

TEST(IsProcessRunning, SeesA64BitProgram) {
    KIT_SKIP_UNLESS_RUNS(64);
    ExpectProgramOfBitnessSeen(64);
}

TEST(IsProcessRunning, SeesA32BitProgram) {
    KIT_SKIP_UNLESS_RUNS(32);
    ExpectProgramOfBitnessSeen(32);
}

TEST(IsProcessRunning, OwnProgramAndNothingForEmptyOrUnknownNames) {
    EXPECT_TRUE(IsProcessRunning(ExtractFileName(OwnExePath())));
    EXPECT_FALSE(IsProcessRunning(""));
    EXPECT_FALSE(IsProcessRunning("no-such-program-" + std::to_string(GetCurrentProcessId()) + ".exe"));
}

// ---- PSAPI.dll from the system folder ------------------------------------------------
// A copy of this exe runs one of the two child tests below from a scratch folder that
// holds a stand-in PSAPI.dll (the nocomserver fixture, which records each load).

namespace {

DWORD RunChild(const std::string& exe, const std::string& childTest) {
    return kittest::RunTestChild(exe, "ProcessListChild.DISABLED_" + childTest, "KIT_PSAPI_CHILD", "1");
}

bool IsChild() { return GetEnvironmentVariableA("KIT_PSAPI_CHILD", nullptr, 0) != 0; }

}  // namespace

TEST(ProcessListChild, DISABLED_ListsItself) {
    if (!IsChild()) GTEST_SKIP() << "runs only as the child of APsapiDllBesideTheProgramIsNotLoaded";
    StringList list;
    ListProcessesPsapi(&list);
    EXPECT_GE(IndexOf(list, OwnExePath()), 0);
}

TEST(ProcessListChild, DISABLED_LoadsPsapiByName) {
    if (!IsChild()) GTEST_SKIP() << "runs only as the child of APsapiDllBesideTheProgramIsNotLoaded";
    EXPECT_NE(LoadLibraryA("PSAPI.dll"), nullptr);
}

TEST(ProcessList, APsapiDllBesideTheProgramIsNotLoaded) {
    ScratchDir dir;
    const std::string name = "kitpsapi" + std::to_string(GetCurrentProcessId()) + ".exe";
    const std::string exe = dir.File(name);
    ASSERT_TRUE(CopyFileA(OwnExePath().c_str(), exe.c_str(), FALSE));
    CopyFixture("nocomserver.dll", dir.File("PSAPI.dll"));
    const std::string loads = dir.File("PSAPI.dll.loaded.txt");
    WineDllOverride override(name, "psapi");
    ASSERT_TRUE(override.Set());

    // Loaded by name, the stand-in beside the program is what the program gets.
    ASSERT_EQ(RunChild(exe, "LoadsPsapiByName"), 0u);
    ASSERT_EQ(FileLines(loads), std::vector<std::string>{exe}) << "the stand-in cannot show the fault here";
    DeleteFileA(loads.c_str());

    EXPECT_EQ(RunChild(exe, "ListsItself"), 0u);
    EXPECT_FALSE(PathExists(loads)) << "the process lister loaded the PSAPI.dll beside the program";
}

// Starting programs and documents through the shell and waiting for them, on copies of the
// recorder and waiter fixtures; COM server registration through the prefix's own regsvr32.
#include "Application.h"
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <gtest/gtest.h>

using kittest::CopyFixture;
using kittest::CurrentFolder;
using kittest::FailingProcessWait;
using kittest::FileAssociation;
using kittest::HangGuard;
using kittest::RecorderRuns;
using kittest::RunningWaiter;
using kittest::ShellBoxAnswerer;
using kittest::WaitForFile;

namespace {

// A copy of the recorder at the path given that exits with the code given, after a pause
// that keeps it running while the caller is meant to wait.
void PlaceRecorder(const std::string& exe, const std::string& exitCode = "0", int delayMs = 0) {
    CopyFixture("recorder.exe", exe);
    std::string base = exe.substr(0, exe.rfind('.'));
    WriteFileBytes(base + ".exitcode", exitCode);
    if (delayMs > 0) WriteFileBytes(base + ".delay", std::to_string(delayMs));
}

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// ---- SystemErrorText -------------------------------------------------------------------

TEST(SystemErrorText, SystemMessageWithoutItsClosingStopsAndBreaks) {
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_FUNCTION}) {
        char raw[256] = {};
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      raw, sizeof(raw), nullptr);
        ASSERT_GT(length, 0u) << code;
        std::string text = SystemErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        std::string full(raw, length);
        EXPECT_EQ(full.compare(0, text.size(), text), 0) << code << ": " << text;
        char last = text.back();
        EXPECT_TRUE(last != '.' && last != ' ' && last != '\r' && last != '\n') << code << ": " << text;
        EXPECT_EQ(full.find_first_not_of(". \r\n\t", text.size()), std::string::npos) << code << ": " << full;
    }
}

TEST(SystemErrorText, UnknownCodeGivesEmptyText) {
    EXPECT_EQ(SystemErrorText(0x2000FFFF), "");
}

// Messages with inserts ("%1 is not a valid Win32 application") come back with their
// inserts as written, not as an empty text.
TEST(SystemErrorText, MessagesWithInsertsKeepThem) {
    for (DWORD code : {ERROR_BAD_EXE_FORMAT, ERROR_MR_MID_NOT_FOUND}) {
        std::string text = SystemErrorText(code);
        EXPECT_NE(text.find("%1"), std::string::npos) << code << ": \"" << text << "\"";
    }
}

// ---- StartFailureText ------------------------------------------------------------------

TEST(StartFailureText, SystemTextOrTheCodeWhereThereIsNone) {
    EXPECT_EQ(StartFailureText(ERROR_FILE_NOT_FOUND), SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(StartFailureText(ERROR_BAD_EXE_FORMAT), SystemErrorText(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(StartFailureText(0x2000FFFF), "Error 536936447");
    EXPECT_EQ(StartFailureText(0xE0000001), "Error 3758096385");
}

// ---- ShellOpenFile ---------------------------------------------------------------------

TEST(ShellOpenErrorText, EveryShellResultOfThirtyTwoOrLess) {
    const std::vector<std::pair<int, std::string>> table = {
        {0, "The operating system is out of memory or resources"},
        {2, "The specified file was not found"},
        {3, "The specified path was not found"},
        {5, "The operating system denied access to the specified file"},
        {8, "There was not enough memory to complete the operation"},
        {11, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)"},
        {26, "A sharing violation occurred"},
        {27, "The filename association is incomplete or invalid"},
        {28, "The DDE transaction could not be completed because the request  timed out"},
        {29, "The DDE transaction failed"},
        {30, "The DDE transaction could not be completed because other DDE  transactions were being processed"},
        {31, "There is no application associated with the given filename extension"},
        {32, "The specified dynamic-link library was not found"},
        {1, "Error: 1"},
        {4, "Error: 4"},
        {6, "Error: 6"},
        {25, "Error: 25"},
        {-1, "Error: -1"},
        {-2147483647 - 1, "Error: -2147483648"},
    };
    for (const auto& row : table) EXPECT_EQ(ShellOpenErrorText(row.first), row.second) << row.first;
}

struct OpenCase {
    std::string file;        // below the scratch folder
    std::string recorder;    // the program that runs, below the scratch folder
    bool viaAssociation;     // started as the handler of the test's own file type
    bool getsParameters;     // the caller's parameters reach the program
    int show;                // the show command the program gets
};

TEST(ShellOpenFile, ProgramsGetParametersAndShowOthersAreHiddenWithout) {
    ScratchDir dir;
    std::string handler = dir.File("handler.exe");
    PlaceRecorder(handler);
    FileAssociation type("kitdoc", "\"" + handler + "\" \"%1\" %*");
    CreateDirectoryA(dir.File("tools.exe").c_str(), nullptr);
    CreateDirectoryA(dir.File("upper").c_str(), nullptr);

    const std::vector<OpenCase> cases = {
        {"setup.Exe", "setup.Exe", false, true, SW_SHOWNORMAL},
        {"upper\\SETUP.EXE", "upper\\SETUP.EXE", false, true, SW_SHOWNORMAL},
        {"readme" + type.Extension(), "handler.exe", true, false, SW_HIDE},
        {"archive.exe" + type.Extension(), "handler.exe", true, false, SW_HIDE},
        // No extension: the shell finds tools.exe\runme.exe; the folder's ".exe" does not count.
        {"tools.exe\\runme", "tools.exe\\runme.exe", false, false, SW_HIDE},
    };
    for (const OpenCase& c : cases) {
        std::string file = dir.File(c.file);
        std::string recorder = dir.File(c.recorder);
        if (c.viaAssociation)
            WriteFileBytes(file, "document");
        else
            PlaceRecorder(recorder);
        for (const char* record : {".args.txt", ".show.txt", ".cmdline.txt", ".cwd.txt"})
            DeleteFileA((recorder + record).c_str());

        std::string errorText = "left over";
        ShellOpenFile(file, "/S /D=x", errorText);
        EXPECT_EQ(errorText, "") << c.file;
        ASSERT_TRUE(WaitForFile(recorder + ".args.txt")) << c.file;
        RecorderRuns runs(recorder);
        ASSERT_EQ(runs.args.size(), 1u) << c.file;
        std::string expectedArgs = c.viaAssociation ? "\"" + file + "\"" : "";
        if (c.getsParameters) expectedArgs = "/S /D=x";
        EXPECT_EQ(TrimmedRight(runs.args[0]), expectedArgs) << c.file;
        EXPECT_EQ(runs.shows, std::vector<std::string>{std::to_string(c.show)}) << c.file;
    }
}

TEST(ShellOpenFile, MissingProgramGivesTheTableText) {
    ScratchDir dir;
    ShellBoxAnswerer boxes;
    std::string errorText;
    ShellOpenFile(dir.File("missing.exe"), "/S", errorText);
    EXPECT_EQ(errorText, "The specified file was not found");
}

// ---- ShellExecAndWait ------------------------------------------------------------------

TEST(ShellExecAndWait, WaitsForTheProgramAndGivesItsExitCode) {
    const std::vector<std::pair<std::string, DWORD>> exitCodes = {
        {"0", 0}, {"3", 3}, {"0xC0000005", 0xC0000005}};
    for (const auto& row : exitCodes) {
        ScratchDir dir;
        std::string exe = dir.File("installer.exe");
        PlaceRecorder(exe, row.first, 300);
        DWORD exitCode = 0xDEADBEEF;
        std::string errorText = "left over";
        ShellExecAndWait(exe, "/S", true, exitCode, errorText);
        EXPECT_EQ(errorText, "") << row.first;
        EXPECT_EQ(exitCode, row.second) << row.first;
        // The program has run to its end before the call returned.
        RecorderRuns runs(exe);
        EXPECT_EQ(runs.args, std::vector<std::string>{"/S"}) << row.first;
        EXPECT_EQ(runs.shows, std::vector<std::string>{std::to_string(SW_SHOWNORMAL)}) << row.first;
    }
}

TEST(ShellExecAndWait, ExitCodeNotWantedIsNeverWritten) {
    ScratchDir dir;
    std::string exe = dir.File("installer.exe");
    PlaceRecorder(exe, "3", 300);
    DWORD exitCode = 12345;
    std::string errorText;
    ShellExecAndWait(exe, "/tlb /codebase", false, exitCode, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(exitCode, 12345u);
    EXPECT_EQ(RecorderRuns(exe).args, std::vector<std::string>{"/tlb /codebase"});
}

TEST(ShellExecAndWait, WindowMessagesAreProcessedWhileWaiting) {
    ScratchDir dir;
    std::string exe = dir.File("slow.exe");
    PlaceRecorder(exe, "0", 1000);
    CountingWindow window;
    SetTimer(window.Handle(), 1, 20, nullptr);
    DWORD exitCode = 0;
    std::string errorText;
    ShellExecAndWait(exe, "", true, exitCode, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_GT(window.ticks, 0);
}

// A wait that fails tells nothing of how the program ended: the failure is reported with the
// system's text, and an exit code wanted is not left at 0, which would read as a success.
TEST(ShellExecAndWait, AFailedWaitIsAFailureWithTheSystemText) {
    ScratchDir dir;
    std::string exe = dir.File("installer.exe");
    PlaceRecorder(exe, "0");
    FailingProcessWait failing(ERROR_INVALID_HANDLE);
    for (bool wantExitCode : {true, false}) {
        SCOPED_TRACE(wantExitCode ? "exit code wanted" : "exit code not wanted");
        DWORD exitCode = 0;
        std::string errorText;
        ShellExecAndWait(exe, "/S", wantExitCode, exitCode, errorText);
        EXPECT_EQ(errorText, SystemErrorText(ERROR_INVALID_HANDLE));
        if (wantExitCode) {
            EXPECT_NE(exitCode, 0u);
        }
    }
}

TEST(ShellExecAndWait, FailedStartGivesTheSystemText) {
    ScratchDir dir;
    ShellBoxAnswerer boxes;
    DWORD exitCode = 777;
    std::string errorText;
    ShellExecAndWait(dir.File("missing.exe"), "/S", true, exitCode, errorText);
    EXPECT_EQ(errorText, SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(errorText.empty());
    EXPECT_EQ(exitCode, 777u);
    // The shell reported the failure in its own box, as nothing asked it not to.
    std::vector<ShellBoxAnswerer::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
}

// A text file under a program's name: the start fails, and neither routine reports it as a
// success with an empty text.
TEST(FailedStart, FileThatIsNoProgramGivesAnErrorText) {
    ScratchDir dir;
    std::string fake = dir.File("notaprogram.exe");
    WriteFileBytes(fake, "plain text, not a program");
    ShellBoxAnswerer boxes;

    std::string openText;
    ShellOpenFile(fake, "/S", openText);
    EXPECT_NE(openText, "");

    DWORD exitCode = 777;
    std::string waitText;
    ShellExecAndWait(fake, "/S", true, exitCode, waitText);
    EXPECT_NE(waitText, "");
    EXPECT_EQ(exitCode, 777u);
}

TEST(ShellExecAndWait, DocumentHandedToARunningProgramDoesNotWait) {
    ScratchDir dir;
    std::string server = dir.File("kitdde" + std::to_string(GetCurrentProcessId()) + ".exe");
    CopyFixture("waiter.exe", server);
    std::string service = ExtractFileName(server).substr(0, ExtractFileName(server).size() - 4);
    FileAssociation type("kitdde", "\"" + server + "\" \"%1\"", "[open(\"%1\")]", service);
    std::string document = dir.File("letter" + type.Extension());
    WriteFileBytes(document, "document");

    RunningWaiter waiter(server);
    ASSERT_TRUE(waiter.Started());
    DWORD exitCode = 4242;
    std::string errorText = "left over";
    ShellExecAndWait(document, "", true, exitCode, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(exitCode, 4242u);
    // The running program got the document and is still running: no second start.
    std::vector<std::string> lines = FileLines(server + ".args.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "DDE [open(\"" + document + "\")]");
}

// ---- ExecHiddenAndWait -----------------------------------------------------------------

TEST(ExecHiddenAndWait, RunsHiddenAndWaitsForTheEnd) {
    ScratchDir dir;
    std::string exe = dir.File("helper.exe");
    PlaceRecorder(exe, "5", 300);
    CountingWindow window;
    SetTimer(window.Handle(), 1, 20, nullptr);
    DWORD exitCode = 0;
    EXPECT_TRUE(ExecHiddenAndWait(exe, "one \"two three\"", &exitCode));
    EXPECT_EQ(exitCode, 5u);
    RecorderRuns runs(exe);
    EXPECT_EQ(runs.args, std::vector<std::string>{"one \"two three\""});
    EXPECT_EQ(runs.shows, std::vector<std::string>{std::to_string(SW_HIDE)});
    EXPECT_GT(window.ticks, 0);
}

TEST(ExecHiddenAndWait, FailedStartAnswersFalse) {
    ScratchDir dir;
    ShellBoxAnswerer boxes;
    EXPECT_FALSE(ExecHiddenAndWait(dir.File("missing.exe"), ""));
}

TEST(ExecHiddenAndWait, GivesTheExitCode0OfAProgramThatSucceeded) {
    ScratchDir dir;
    std::string exe = dir.File("helper.exe");
    PlaceRecorder(exe, "0", 300);
    DWORD exitCode = 1;
    EXPECT_TRUE(ExecHiddenAndWait(exe, "", &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

// ---- A program that ends with exit code 259 ---------------------------------------------
// 259 is STILL_ACTIVE, what GetExitCodeProcess gives while a program runs; a program may end
// with it all the same, and both waits must then end.

TEST(ProgramEndingWith259, EndsBothWaits) {
    ScratchDir dir;
    std::string exe = dir.File("helper.exe");
    PlaceRecorder(exe, "259", 300);
    HangGuard guard("a wait for a program that ended with exit code 259");

    DWORD shownExitCode = 0;
    std::string errorText = "left over";
    ShellExecAndWait(exe, "shown", true, shownExitCode, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(shownExitCode, 259u);

    DWORD hiddenExitCode = 0;
    EXPECT_TRUE(ExecHiddenAndWait(exe, "hidden", &hiddenExitCode));
    EXPECT_EQ(hiddenExitCode, 259u);
    EXPECT_FALSE(App().Terminated());
    EXPECT_EQ(RecorderRuns(exe).args, (std::vector<std::string>{"shown", "hidden"}));
}

// ---- RegisterOleServer -----------------------------------------------------------------
// The comserver fixtures record each call and the command line of the regsvr32 that made it.

namespace {

std::string SystemRegsvr32() { return GetEnvVar("SystemRoot") + "\\system32\\regsvr32.exe"; }

// The program part of a command line, without its quotes.
std::string ProgramOf(const std::string& commandLine) {
    if (!commandLine.empty() && commandLine[0] == '"') return commandLine.substr(1, commandLine.find('"', 1) - 1);
    return commandLine.substr(0, commandLine.find(' '));
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST(RegisterOleServer, RegistersAndUnregistersThroughRegsvr32) {
    ScratchDir dir;
    std::string folder = dir.File("Common Files");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string dll = folder + "\\grid control.dll";
    CopyFixture("comserver.dll", dll);

    EXPECT_TRUE(RegisterOleServer(dll, false));
    EXPECT_TRUE(PathExists(dll + ".registered"));
    EXPECT_FALSE(PathExists(dll + ".unregistered"));

    EXPECT_TRUE(RegisterOleServer(dll, true));
    EXPECT_FALSE(PathExists(dll + ".registered"));
    EXPECT_TRUE(PathExists(dll + ".unregistered"));
    EXPECT_EQ(FileLines(dll + ".calls.txt"), (std::vector<std::string>{"register", "unregister"}));
}

// The setup runs elevated from the folder where the kit was unpacked: a regsvr32.exe lying
// there must not be the one that runs.
TEST(RegisterOleServer, TheSystemsRegsvr32RunsNotOneInTheCurrentFolder) {
    ScratchDir dir;
    std::string dll = dir.File("my control.ocx");
    CopyFixture("comserver.dll", dll);
    std::string standIn = dir.File("regsvr32.exe");
    PlaceRecorder(standIn);
    CurrentFolder current(dir.Path());

    EXPECT_TRUE(RegisterOleServer(dll, false));
    EXPECT_TRUE(RegisterOleServer(dll, true));

    EXPECT_FALSE(PathExists(standIn + ".args.txt")) << "the stand-in ran";
    EXPECT_EQ(FileLines(dll + ".calls.txt"), (std::vector<std::string>{"register", "unregister"}));
    std::vector<std::string> hosts = FileLines(dll + ".host.txt");
    ASSERT_EQ(hosts.size(), 2u);
    for (const std::string& host : hosts) EXPECT_TRUE(SameText(ProgramOf(host), SystemRegsvr32())) << host;
    EXPECT_TRUE(EndsWith(hosts[0], "  /s \"" + dll + "\"")) << hosts[0];
    EXPECT_TRUE(EndsWith(hosts[1], "  /u /s \"" + dll + "\"")) << hosts[1];
}

// Nothing was registered, so the answer is false.
TEST(RegisterOleServer, LibraryWithoutEntryPointAnswersFalseAndStartsNothing) {
    ScratchDir dir;
    std::string dll = dir.File("plain.dll");
    CopyFixture("nocomserver.dll", dll);

    EXPECT_FALSE(RegisterOleServer(dll, false));
    EXPECT_FALSE(RegisterOleServer(dll, true));
    // Loaded twice by this process and by no regsvr32.
    const std::string self = kittest::OwnExePath();
    EXPECT_EQ(FileLines(dll + ".loaded.txt"), (std::vector<std::string>{self, self}));
}

TEST(RegisterOleServer, AControlFindsTheLibrariesItShipsBesideIt) {
    ScratchDir dir;
    std::string folder = dir.File("Grid Control");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string control = folder + "\\grid.ocx";
    CopyFixture("helpedserver.dll", control);
    CopyFixture("comhelper.dll", folder + "\\comhelper.dll");

    EXPECT_TRUE(RegisterOleServer(control, false));
    EXPECT_TRUE(RegisterOleServer(control, true));
    EXPECT_EQ(FileLines(control + ".calls.txt"), (std::vector<std::string>{"register", "unregister"}));
}

// The programs restrict their library search to the system folder: a path that names its
// folder, relative ones too, still finds the library, a bare name no longer finds one in the
// current folder. A child run of this exe restricts its own search and registers from the
// folder named in KIT_RESTRICTED_CHILD, its current folder.
TEST(RegisterOleServerChild, DISABLED_RegistersUnderARestrictedSearch) {
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KIT_RESTRICTED_CHILD", folder, MAX_PATH))
        GTEST_SKIP() << "runs only as the child of UnderARestrictedLibrarySearch";
    ASSERT_EQ(RestrictLibrarySearch(), "");
    CurrentFolder current(folder);
    EXPECT_TRUE(RegisterOleServer("controls\\grid.ocx", false));
    EXPECT_TRUE(RegisterOleServer(".\\controls\\grid.ocx", true));
    EXPECT_TRUE(RegisterOleServer(std::string(folder) + "\\helped\\grid.ocx", false));
    EXPECT_FALSE(RegisterOleServer("beside.ocx", false));
}

TEST(RegisterOleServer, UnderARestrictedLibrarySearch) {
    ScratchDir dir;
    CreateDirectoryA(dir.File("controls").c_str(), nullptr);
    CreateDirectoryA(dir.File("helped").c_str(), nullptr);
    CopyFixture("comserver.dll", dir.File("controls\\grid.ocx"));
    CopyFixture("helpedserver.dll", dir.File("helped\\grid.ocx"));
    CopyFixture("comhelper.dll", dir.File("helped\\comhelper.dll"));
    CopyFixture("comserver.dll", dir.File("beside.ocx"));

    DWORD exitCode = kittest::RunTestChild(kittest::OwnExePath(), "RegisterOleServerChild.*", "KIT_RESTRICTED_CHILD",
                                           dir.Path());
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(FileLines(dir.File("controls\\grid.ocx.calls.txt")),
              (std::vector<std::string>{"register", "unregister"}));
    std::vector<std::string> hosts = FileLines(dir.File("controls\\grid.ocx.host.txt"));
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_TRUE(EndsWith(hosts[0], "  /s \"controls\\grid.ocx\"")) << hosts[0];
    EXPECT_TRUE(EndsWith(hosts[1], "  /u /s \".\\controls\\grid.ocx\"")) << hosts[1];
    EXPECT_EQ(FileLines(dir.File("helped\\grid.ocx.calls.txt")), std::vector<std::string>{"register"});
    EXPECT_FALSE(PathExists(dir.File("beside.ocx.calls.txt")));
}

// A program loads libraries of its own bitness only: a COM server of the other bitness
// answers false and is not registered.
TEST(RegisterOleServer, ServerOfTheOtherBitnessAnswersFalse) {
    ScratchDir dir;
    const int otherBits = kBuildBits == 64 ? 32 : 64;
    std::string dll = dir.File("other.ocx");
    ASSERT_TRUE(CopyFileA(FixturePath("comserver.dll", otherBits).c_str(), dll.c_str(), FALSE));
    EXPECT_FALSE(RegisterOleServer(dll, false));
    EXPECT_FALSE(PathExists(dll + ".calls.txt"));
    EXPECT_FALSE(PathExists(dll + ".registered"));
}

TEST(RegisterOleServer, FileThatIsNoLibraryAnswersFalse) {
    ScratchDir dir;
    WriteFileBytes(dir.File("broken.dll"), "not a library");
    EXPECT_FALSE(RegisterOleServer(dir.File("missing.dll"), false));
    EXPECT_FALSE(RegisterOleServer(dir.File("broken.dll"), false));
}

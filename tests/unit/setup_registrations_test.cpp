// The registration steps of the setup window: the .NET assembly through RegAsm, the grid
// control and mscomctl.ocx through regsvr32.
// KIT_SHARED_REGISTRY: puts a recording mscomctl.ocx into the system folder, where every
// installation run of the other tests would find and register it.
#include "LibraryTestHelpers.h"
#include "frmMainSetup.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

const char kRegAsm32[] = "Microsoft.NET\\Framework\\v4.0.30319\\RegAsm.exe";
const char kRegAsm64[] = "Microsoft.NET\\Framework64\\v4.0.30319\\regasm.exe";

class RegistrationsTest : public ::testing::Test {
protected:
    RegistrationsTest() {
        ReportLogError = true;
        dlg.LogFile = dir.File("VeridanSetup.log");
        windows = dir.File("windows");
        dlg.WinDir = windows;
        dlg.RegAsm = kRegAsm32;
        dlg.RegAsm64 = kRegAsm64;
        ForceDirectories(dir.File("My Files"));
        assembly = dir.File("My Files\\VrdTableControl.dll");
        WriteFileBytes(assembly, "assembly");
    }

    // A RegAsm stand-in at that path below the scratch Windows folder.
    std::string PlaceRegAsm(const std::string& relative) {
        std::string path = windows + "\\" + relative;
        ForceDirectories(ExtractFilePath(path));
        kittest::CopyFixture("recorder.exe", path);
        return path;
    }

    std::vector<std::string> Log() { return LogTexts(dlg.LogFile); }

    // An empty log, and the exit code and the closing notice as a new run has them.
    void ForgetEarlierRuns() {
        DeleteFileA(dlg.LogFile.c_str());
        dlg.ExitCode = ExitCancelled;
        dlg.StepFailed = false;
    }

    // The step logged these lines; a failure ends the run with exit code 1 and the
    // installation with the closing notice.
    void ExpectStep(const std::vector<std::string>& log, bool failed) {
        EXPECT_EQ(Log(), log);
        EXPECT_EQ(dlg.ExitCode, failed ? ExitFailed : ExitCancelled) << "the run's exit code";
        EXPECT_EQ(dlg.StepFailed, failed) << "the closing notice";
    }

    ScratchDir dir;
    std::string windows, assembly;
    TMainSetupDlg dlg;
};

TEST_F(RegistrationsTest, SixtyFourBitWordRunsRegAsm64WithTheQuotedAssembly) {
    std::string regAsm32 = PlaceRegAsm(kRegAsm32);
    std::string regAsm64 = PlaceRegAsm(kRegAsm64);
    dlg.WordBits = 64;
    dlg.IGridNetControlFN = assembly;
    dlg.RegisterDotNetDll();

    EXPECT_EQ(Log(), (std::vector<std::string>{"Register .Net Dll: " + assembly,
                                               "Executing: " + regAsm64 + " /tlb /codebase \"" + assembly + "\""}));
    EXPECT_EQ(FileLines(regAsm64 + ".args.txt"),
              std::vector<std::string>{"/tlb /codebase \"" + assembly + "\""});
    EXPECT_FALSE(PathExists(regAsm32 + ".args.txt"));
}

TEST_F(RegistrationsTest, ThirtyTwoBitWordRunsRegAsm) {
    std::string regAsm32 = PlaceRegAsm(kRegAsm32);
    std::string regAsm64 = PlaceRegAsm(kRegAsm64);
    dlg.WordBits = 32;
    dlg.IGridNetControlFN = assembly;
    dlg.RegisterDotNetDll();

    EXPECT_EQ(Log(), (std::vector<std::string>{"Register .Net Dll: " + assembly,
                                               "Executing: " + regAsm32 + " /tlb /codebase \"" + assembly + "\""}));
    EXPECT_EQ(FileLines(regAsm32 + ".args.txt"),
              std::vector<std::string>{"/tlb /codebase \"" + assembly + "\""});
    EXPECT_FALSE(PathExists(regAsm64 + ".args.txt"));
}

// RegAsm that ends with another exit code than 0 has failed: the line gives the code as an
// unsigned number.
TEST_F(RegistrationsTest, ARegAsmExitCodeOtherThan0IsLogged) {
    const struct {
        const char* exitCode;   // as the recorder reads it
        const char* line;       // after the "Executing: " line, or nothing
    } cases[] = {
        {"0", nullptr},
        {"1", "Error: RegAsm ended with exit code 1"},
        {"0xC0000005", "Error: RegAsm ended with exit code 3221225477"},
    };
    std::string regAsm64 = PlaceRegAsm(kRegAsm64);
    dlg.WordBits = 64;
    dlg.IGridNetControlFN = assembly;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        WriteFileBytes(ChangeFileExt(regAsm64, ".exitcode"), c.exitCode);
        DeleteFileA(dlg.LogFile.c_str());
        dlg.RegisterDotNetDll();

        std::vector<std::string> expected = {"Register .Net Dll: " + assembly,
                                             "Executing: " + regAsm64 + " /tlb /codebase \"" + assembly + "\""};
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(dlg.ExitCode, c.line ? ExitFailed : ExitCancelled) << "the run's exit code";
        EXPECT_EQ(dlg.StepFailed, c.line != nullptr) << "the closing notice";
    }
}

// An assembly that is not configured is left alone; one that is not there, and a RegAsm that
// is not there, are failures: the run ends with exit code 1 and the installation with the
// closing notice.
TEST_F(RegistrationsTest, NothingToRegister) {
    const std::string missing = dir.File("missing.dll");
    const std::string regAsm64 = windows + "\\" + kRegAsm64;
    const struct {
        const char* name;
        std::string assembly;
        bool regAsmThere;
        std::vector<std::string> log;
        bool failed;
    } cases[] = {
        {"NotConfigured", "", true, {"[Install] VrdTableControlFN not set in inifile and will not be Registered"}, false},
        {"AssemblyMissing", missing, true, {"Register .Net Dll: " + missing, "File not found: " + missing}, true},
        {"RegAsmMissing", assembly, false, {"Register .Net Dll: " + assembly, "RegAsm.exe not found: " + regAsm64},
         true},
    };
    dlg.WordBits = 64;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(regAsm64.c_str());
        if (c.regAsmThere) PlaceRegAsm(kRegAsm64);
        ForgetEarlierRuns();
        dlg.IGridNetControlFN = c.assembly;
        dlg.RegisterDotNetDll();

        ExpectStep(c.log, c.failed);
    }
}

TEST_F(RegistrationsTest, ARegAsmThatCannotStartIsLogged) {
    std::string regAsm64 = windows + "\\" + kRegAsm64;
    ForceDirectories(ExtractFilePath(regAsm64));
    WriteFileBytes(regAsm64, "no program");
    dlg.WordBits = 64;
    dlg.IGridNetControlFN = assembly;
    {
        kittest::ShellBoxAnswerer shellBoxes;
        dlg.RegisterDotNetDll();
    }
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].rfind("Error: ", 0), 0u) << log[2];
    EXPECT_GT(log[2].size(), 7u);
    EXPECT_EQ(dlg.ExitCode, ExitFailed);
    EXPECT_TRUE(dlg.StepFailed) << "the closing notice";
}

// A wait for RegAsm that fails cannot tell that it registered anything: the step fails with
// the system's text.
TEST_F(RegistrationsTest, AFailedWaitForRegAsmIsLogged) {
    std::string regAsm64 = PlaceRegAsm(kRegAsm64);
    dlg.WordBits = 64;
    dlg.IGridNetControlFN = assembly;
    ForgetEarlierRuns();
    {
        kittest::FailingProcessWait failing(ERROR_INVALID_HANDLE);
        dlg.RegisterDotNetDll();
    }
    ExpectStep({"Register .Net Dll: " + assembly,
                "Executing: " + regAsm64 + " /tlb /codebase \"" + assembly + "\"",
                "Error: " + SystemErrorText(ERROR_INVALID_HANDLE)},
               true);
}

TEST_F(RegistrationsTest, GridControlIsRegisteredThroughRegsvr32) {
    std::string control = dir.File("My Files\\iGrid Control.ocx");
    kittest::CopyFixture("comserver.dll", control);
    dlg.IGridWinControlFN = control;
    dlg.RegisteriGridControlOcx();

    EXPECT_EQ(Log(), (std::vector<std::string>{"Register iGrid: iGrid Control.ocx", "  regsvr32 " + control,
                                               "  iGrid successfully registered"}));
    EXPECT_TRUE(PathExists(control + ".registered"));
}

// RegisterOleServer answers true only when regsvr32 ran the server's DllRegisterServer and
// reported success; the grid step's line follows its answer.
struct ServerCase {
    const char* fixture;
    bool registered;              // RegisterOleServer's answer
    bool regsvr32Ran;             // DllRegisterServer was called
    const char* line;             // the grid step's last line
};

const ServerCase kServerCases[] = {
    {"comserver.dll", true, true, "  iGrid successfully registered"},
    {"failcomserver.dll", false, true, "  error registered iGrid"},
    {"nocomserver.dll", false, false, "  error registered iGrid"},
};

class GridControlRegistration : public RegistrationsTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(GridControlRegistration, TheAnswerAndTheLineFollowRegsvr32) {
    const ServerCase& c = GetParam();
    std::string control = dir.File("My Files\\grid control.ocx");
    kittest::CopyFixture(c.fixture, control);

    EXPECT_EQ(RegisterOleServer(control, false), c.registered);
    std::vector<std::string> calls = FileLines(control + ".calls.txt");
    EXPECT_EQ(calls, c.regsvr32Ran ? std::vector<std::string>{"register"} : std::vector<std::string>{});

    dlg.IGridWinControlFN = control;
    dlg.RegisteriGridControlOcx();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Register iGrid: grid control.ocx", "  regsvr32 " + control, c.line}));
    EXPECT_EQ(dlg.ExitCode, c.registered ? ExitCancelled : ExitFailed) << "the run's exit code";
    EXPECT_EQ(dlg.StepFailed, !c.registered) << "the closing notice";
}

INSTANTIATE_TEST_SUITE_P(Servers, GridControlRegistration, ::testing::ValuesIn(kServerCases),
                         [](const ::testing::TestParamInfo<ServerCase>& info) {
                             std::string name = info.param.fixture;
                             return name.substr(0, name.find('.'));
                         });

// A control that is not configured is left alone; one that is no library, or is not there,
// is a failure.
TEST_F(RegistrationsTest, GridControlThatIsNoneOrMissing) {
    const std::string notALibrary = dir.File("My Files\\broken.ocx");
    WriteFileBytes(notALibrary, "no library");
    const std::string missing = dir.File("missing.ocx");
    const struct {
        const char* name;
        std::string control;
        std::vector<std::string> log;
        bool failed;
    } cases[] = {
        {"NotConfigured", "", {"[Install] iGridControlFN not set in inifile and will not be Registered"}, false},
        {"NoLibrary", notALibrary,
         {"Register iGrid: broken.ocx", "  regsvr32 " + notALibrary, "  error registered iGrid"}, true},
        {"Missing", missing, {"Register iGrid: missing.ocx", "  regsvr32 " + missing, "  File not found: " + missing},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetEarlierRuns();
        dlg.IGridWinControlFN = c.control;
        dlg.RegisteriGridControlOcx();

        ExpectStep(c.log, c.failed);
    }
}

// The system folder of the setup's own bitness, named as it lies on disk: the 32-bit setup on
// 64-bit Windows has SysWOW64 as its system folder.
std::string SetupSystemFolder() {
    const bool x86OnX64 = kBuildBits == 32 && WindowsBits() == 64;
    return GetEnvVar("SystemRoot") + (x86OnX64 ? "\\SysWOW64" : "\\system32");
}

// A recording COM server under the name mscomctl.ocx in the system folder, where the
// library search finds the bare name; removed with its records at the end.
class SystemMsComCtl {
public:
    SystemMsComCtl() : path_(SetupSystemFolder() + "\\mscomctl.ocx") {
        RemoveAll();
        kittest::CopyFixture("comserver.dll", path_);
    }
    ~SystemMsComCtl() { RemoveAll(); }
    SystemMsComCtl(const SystemMsComCtl&) = delete;
    SystemMsComCtl& operator=(const SystemMsComCtl&) = delete;

    std::vector<std::string> Calls() const { return FileLines(path_ + ".calls.txt"); }
    std::vector<std::string> Hosts() const { return FileLines(path_ + ".host.txt"); }

private:
    void RemoveAll() {
        for (const char* end : {"", ".calls.txt", ".host.txt", ".registered", ".unregistered"})
            DeleteFileA((path_ + end).c_str());
    }
    std::string path_;
};

TEST_F(RegistrationsTest, MsComCtlIsUnregisteredThenRegistered) {
    SystemMsComCtl server;
    dlg.FixMSComCtlOcx();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Unregister mscomctl.ocx", "Register mscomctl.ocx"}));
    EXPECT_EQ(server.Calls(), (std::vector<std::string>{"unregister", "register"}));
    std::vector<std::string> hosts = server.Hosts();
    ASSERT_EQ(hosts.size(), 2u);
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(hosts[0], "  /u /s \"mscomctl.ocx\"")) << hosts[0];
    EXPECT_TRUE(endsWith(hosts[1], "  /s \"mscomctl.ocx\"")) << hosts[1];
}

// The re-registration's results are not looked at: a missing mscomctl.ocx is no failure.
TEST_F(RegistrationsTest, AMissingMsComCtlLogsOnlyItsTwoLines) {
    dlg.FixMSComCtlOcx();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Unregister mscomctl.ocx", "Register mscomctl.ocx"}));
    EXPECT_EQ(dlg.ExitCode, ExitCancelled);
    EXPECT_FALSE(dlg.StepFailed);
}

}  // namespace

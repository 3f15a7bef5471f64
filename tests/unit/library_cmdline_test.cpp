// Command-line switches: the switch syntax on given argument lists, and the program's own
// command line split into arguments (checked in child runs of this test exe).
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <cstdlib>
#include <initializer_list>

namespace {

// Gives the command-line routines an argument list while it lives.
class GivenArgs {
public:
    GivenArgs(std::initializer_list<std::string> args) {
        for (const std::string& arg : args) list_.Add(arg);
        SetCmdLineArgs(&list_);
    }
    ~GivenArgs() { SetCmdLineArgs(nullptr); }

private:
    StringList list_;
};

std::string AnsiText(const wchar_t* wide) {
    int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string text(size - 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], size, nullptr, nullptr);
    return text;
}

struct SwitchCase {
    std::vector<std::string> args;
    std::string name;
    int position;
    std::string value;
};

}  // namespace

TEST(CmdSwitch, TableOfArgumentLists) {
    const std::string longValue(300, 'v');
    const std::vector<SwitchCase> cases = {
        {{"/unzipfolder=D:\\Kit"}, "UnZipFolder", 1, "D:\\Kit"},
        {{"-UnZipFolderD:\\Kit"}, "UnZipFolder", 1, "D:\\Kit"},
        {{"\\UNZIPFOLDER=D:\\Kit"}, "UnZipFolder", 1, "D:\\Kit"},
        {{"/UnZipFolder:D:\\Kit"}, "UnZipFolder", 1, ":D:\\Kit"},
        {{"/UnZipFolder==x"}, "UnZipFolder", 1, "=x"},
        {{"/UnZipFolders=x"}, "UnZipFolder", 1, "s=x"},
        {{"/UnZipFolder"}, "UnZipFolder", 1, ""},
        {{"/UnZipFolder="}, "UnZipFolder", 1, ""},
        {{"-Zorvek"}, "Zorvek", 1, ""},
        // Without "-", "/" or "\" in front an argument is never a switch.
        {{"UnZipFolder=D:\\Kit"}, "UnZipFolder", 0, ""},
        {{"+UnZipFolder=D:\\Kit"}, "UnZipFolder", 0, ""},
        {{" /UnZipFolder=D:\\Kit"}, "UnZipFolder", 0, ""},
        {{"//UnZipFolder=D:\\Kit"}, "UnZipFolder", 0, ""},
        // Shorter than the name, or the name elsewhere in the argument.
        {{"/UnZip"}, "UnZipFolder", 0, ""},
        {{"/x=UnZipFolder"}, "UnZipFolder", 0, ""},
        {{""}, "UnZipFolder", 0, ""},
        {{"/"}, "UnZipFolder", 0, ""},
        // The first match wins; positions count from 1.
        {{"/Debug", "/UnZipFolder=first", "-UnZipFolder=second"}, "UnZipFolder", 2, "first"},
        {{"plain", "x", "/Zorvek", "/Zorvek=2"}, "Zorvek", 3, ""},
        {{"/Debug", "/Dbg"}, "Dbg", 2, ""},
        // The value is cut to 255 characters, then one "=" is dropped.
        {{"/UnZipFolder=" + longValue}, "UnZipFolder", 1, std::string(254, 'v')},
        {{"/UnZipFolder" + longValue}, "UnZipFolder", 1, std::string(255, 'v')},
        {{"/UnZipFolder" + std::string(255, 'w') + "="}, "UnZipFolder", 1, std::string(255, 'w')},
        {{"/UnZipFolder" + std::string(254, 'w') + "=="}, "UnZipFolder", 1,
         std::string(254, 'w') + "="},
        // No arguments at all.
        {{}, "UnZipFolder", 0, ""},
        {{}, "", 0, ""},
    };
    for (const SwitchCase& c : cases) {
        StringList list;
        for (const std::string& arg : c.args) list.Add(arg);
        SetCmdLineArgs(&list);
        std::string value = "left over";
        int position = FindCmdSwitchValue(c.name, value);
        int presence = FindCmdSwitch(c.name);
        SetCmdLineArgs(nullptr);
        std::string shown = c.args.empty() ? "(none)" : c.args[0].substr(0, 40);
        EXPECT_EQ(position, c.position) << shown << " name " << c.name;
        EXPECT_EQ(value, c.value) << shown << " name " << c.name;
        EXPECT_EQ(presence, c.position) << shown << " name " << c.name;
    }
}

TEST(CmdSwitch, ValueIsEmptiedWhenNothingMatches) {
    GivenArgs args({"/Other=1"});
    std::string value = "stale";
    EXPECT_EQ(FindCmdSwitchValue("UnZipFolder", value), 0);
    EXPECT_EQ(value, "");
}

TEST(CmdSwitch, NameIsComparedWithoutRegardToCase) {
    GivenArgs args({"-zORVEK", "/uNzIpFoLdEr=C:\\A b"});
    std::string value;
    EXPECT_EQ(FindCmdSwitch("Zorvek"), 1);
    EXPECT_EQ(FindCmdSwitchValue("UNZIPFOLDER", value), 2);
    EXPECT_EQ(value, "C:\\A b");
}

// The child run: reports what the routines find in this exe's own command line.
TEST(CmdSwitchOwnArgs, DISABLED_ChildReport) {
    const char* out = std::getenv("KIT_CMDLINE_CHILD_OUT");
    if (!out) GTEST_SKIP() << "runs only as the child of the tests below";
    std::string value;
    int unzip = FindCmdSwitchValue("UnZipFolder", value);
    std::string report = std::to_string(unzip) + "|" + value + "|" +
                         std::to_string(FindCmdSwitch("Zorvek")) + "|" +
                         std::to_string(FindCmdSwitch("Missing"));
    WriteFileBytes(out, report);
    // The platform's own split of the same line: the program's name and the first argument.
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string platform;
    for (int i = 0; i < 2; ++i) platform += (i < count ? AnsiText(argv[i]) : "<none>") + "\r\n";
    LocalFree(argv);
    WriteFileBytes(std::string(out) + ".platform.txt", platform);
}

namespace {

// Runs this exe as the child above with the text after the program's name as given (the
// filter comes first, as argument 1) and returns its report.
std::string ChildReportFor(const std::string& arguments) {
    ScratchDir dir;
    std::string reportPath = dir.File("report.txt");
    DWORD exitCode = kittest::RunTestChild(kittest::OwnExePath(), "CmdSwitchOwnArgs.DISABLED_ChildReport",
                                           "KIT_CMDLINE_CHILD_OUT", reportPath, arguments);
    if (exitCode == 0xFFFFFFFF) return "not started or did not end";
    return ReadFileBytes(reportPath);
}

struct CommandLineCase {
    const char* name;
    const char* arguments;   // after the program's name and the filter
    const char* report;      // UnZipFolder position|its value|Zorvek position|Missing position
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.arguments; }

// Blanks (space, tab) separate parts outside double quotes; a double quote only switches
// quoting on and off and is dropped; a backslash is an ordinary character.
const CommandLineCase kCommandLines[] = {
    {"QuotedPartKeepsItsBlank", "\"/UnZipFolder=C:\\My Kit\" plain -zorvek /UnZipFolder=second",
     "2|C:\\My Kit|4|0"},
    {"QuotedPartEndingInABackslash", "\"/UnZipFolder=C:\\My Kit\\\" /Zorvek", "2|C:\\My Kit\\|3|0"},
    {"EmptyQuotedPartIsAnArgument", "\"\" /UnZipFolder=C:\\Kit \"\" -Zorvek", "3|C:\\Kit|5|0"},
    {"QuotesInsideAPart", "/UnZipFolder=\"C:\\My Kit\"\\Sub /Zorvek", "2|C:\\My Kit\\Sub|3|0"},
    {"BackslashesBeforeQuotesStay", "/UnZipFolder=C:\\x\\\\\"y z\\\\\" /Zorvek", "2|C:\\x\\\\y z\\\\|3|0"},
    {"TabsAndRunsOfBlanks", "\t/UnZipFolder=C:\\a\\\\b\t \t/Zorvek  ", "2|C:\\a\\\\b|3|0"},
    {"FourQuotesAreOneEmptyPart", "\"\"\"\" /Zorvek", "0||3|0"},
    {"AnUnclosedQuoteRunsToTheEnd", "\"/UnZipFolder=C:\\a b /Zorvek", "2|C:\\a b /Zorvek|0|0"},
};

class OwnCommandLine : public testing::TestWithParam<CommandLineCase> {};

}  // namespace

TEST_P(OwnCommandLine, SplitAsTheSwitchSyntaxSays) {
    EXPECT_EQ(ChildReportFor(GetParam().arguments), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Lines, OwnCommandLine, testing::ValuesIn(kCommandLines),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

struct ChildRun {
    std::string report;
    std::vector<std::string> platform;   // the platform's program name and first argument
};

// Runs this exe as the child above with the whole command line as given.
ChildRun ChildRunWith(const std::string& commandLine) {
    ScratchDir dir;
    std::string reportPath = dir.File("report.txt");
    DWORD exitCode = kittest::RunTestChildWithCommandLine(kittest::OwnExePath(), "CmdSwitchOwnArgs.DISABLED_ChildReport",
                                                          "KIT_CMDLINE_CHILD_OUT", reportPath, commandLine);
    if (exitCode == 0xFFFFFFFF) return {"not started or did not end", {}};
    return {ReadFileBytes(reportPath), FileLines(reportPath + ".platform.txt")};
}

struct ProgramNameCase {
    const char* name;
    const char* commandLine;     // the whole line, as a launcher writes it
    const char* programName;     // as the platform splits the line
    const char* firstArgument;   // as the platform splits the line
    const char* report;          // as for kCommandLines
};

void PrintTo(const ProgramNameCase& c, std::ostream* os) { *os << c.commandLine; }

// A quoted program name ends at its closing quote, an unquoted one at the first blank or
// tab; a line that starts with a blank has an empty name. What follows the name, directly
// or after blanks, is the first argument.
const ProgramNameCase kProgramNames[] = {
    {"ALeadingBlankLeavesTheNameEmpty", " \"/UnZipFolder=C:\\Kit\" /Zorvek", "", "/UnZipFolder=C:\\Kit",
     "1|C:\\Kit|2|0"},
    {"AQuotedNameEndsAtItsClosingQuote", "\"x.exe\"/UnZipFolder=C:\\Kit", "x.exe", "/UnZipFolder=C:\\Kit",
     "1|C:\\Kit|0|0"},
    {"ATabEndsAnUnquotedName", "x.exe\t/Zorvek", "x.exe", "/Zorvek", "0||1|0"},
};

class ProgramName : public testing::TestWithParam<ProgramNameCase> {};

}  // namespace

TEST_P(ProgramName, EndsWhereThePlatformEndsIt) {
    const ProgramNameCase& c = GetParam();
    ChildRun run = ChildRunWith(c.commandLine);
    EXPECT_EQ(run.platform, (std::vector<std::string>{c.programName, c.firstArgument})) << "the platform's split";
    EXPECT_EQ(run.report, c.report) << "the first argument is the platform's";
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgramName, testing::ValuesIn(kProgramNames),
                         [](const testing::TestParamInfo<ProgramNameCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CmdSwitchOwnArgs, SetCmdLineArgsNullGivesTheProgramsOwnArgumentsBack) {
    {
        GivenArgs args({"/Zorvek"});
        EXPECT_EQ(FindCmdSwitch("Zorvek"), 1);
    }
    // The test exe runs without such a switch.
    EXPECT_EQ(FindCmdSwitch("Zorvek"), 0);
}

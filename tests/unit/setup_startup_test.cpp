// The setup's start-up (FormCreate). Start-up looks for its configuration and writes its log
// beside the running program, so each case copies this test program into a scratch kit
// folder and runs it there as a child that only calls FormCreate on a fresh window and
// reports what the window holds afterwards; the parent checks that report and the log.
#include "frmMainSetup.h"
#include "Application.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Turns each CR and LF into the two characters backslash-r and backslash-n, so a multi-line value
// stays on one "key=value" line of the report. The parent splits the report on "\n", so a raw line
// break would cut the value in two. For example, a memo holding "TERMS", CR, LF, "Second line" is
// written as TERMS\r\nSecond line.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

// ---- The child ------------------------------------------------------------------------

TEST(StartupChild, DISABLED_RunsFormCreate) {
    std::string reportPath;
    // Runs only as the child. FindCmdSwitchValue returns 0 when there is no /StartupReport switch,
    // so an ordinary test run skips here. The DISABLED_ prefix means this case runs only when the
    // parent passes --gtest_also_run_disabled_tests together with its filter.
    if (FindCmdSwitchValue("StartupReport", reportPath) == 0) GTEST_SKIP() << "runs only as a child";
    // Collects the message boxes shown during start-up. They are written at the end, after the
    // window's scope has closed, so any box shown while the window is destroyed is listed as well.
    MessageBoxRecorder boxes;
    // Binary mode keeps each "\n" as a bare LF. In text mode Windows would write CRLF, and after
    // the parent's split on "\n" every value would end in a stray "\r".
    std::ofstream report(reportPath, std::ios::binary);
    {
        TMainSetupDlg dlg;
        // FormCreate is called directly, with the window as its own sender. Nothing is shown or
        // run in a message loop, so the report captures exactly what FormCreate left behind.
        dlg.FormCreate(&dlg);
        std::string joined;
        // Joins the combo box entries with "|". Two entries, English and Hebrew, give
        // "English|Hebrew", and an empty combo gives an empty value.
        for (int i = 0; i < dlg.ELangsForInterface.Count(); ++i)
            joined += (i ? "|" : "") + dlg.ELangsForInterface.Item(i);
        // Read from the real window's extended style rather than from a field, so a StayOnTop=1
        // setting must actually reach the window handle to report "1".
        const bool topmost = (GetWindowLongA(dlg.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        // Booleans are streamed without std::boolalpha, so they appear as 1 or 0, which is what
        // the parent compares against. "Lists" packs four such flags into one value, for example
        // "1111" when all four lists were created.
        report << "AbortFlag=" << dlg.AbortFlag << "\n"
               << "Step=" << dlg.Step << "\n"
               << "StartTimer=" << dlg.StartTimer.Enabled() << "\n"
               << "ShowMainForm=" << App().ShowMainForm << "\n"
               << "Caption=" << dlg.Caption() << "\n"
               << "LLanExtra=" << dlg.LLanExtra.Caption() << "\n"
               << "LVersion=" << dlg.LVersion.Caption() << "\n"
               << "BNext=" << dlg.BNext.Enabled() << "\n"
               << "BCancel=" << dlg.BCancel.Enabled() << "\n"
               << "MemoVisible=" << dlg.MemoAccept.Visible() << "\n"
               << "EAcceptVisible=" << dlg.EAccept.Visible() << "\n"
               << "Memo=" << Escape(dlg.MemoAccept.Text()) << "\n"
               << "Items=" << joined << "\n"
               << "ItemIndex=" << dlg.ELangsForInterface.ItemIndex() << "\n"
               << "WelcomePath=" << dlg.WelcomePath << "\n"
               << "InstallDir=" << dlg.InstallDir << "\n"
               << "MessagesFile=" << dlg.MessagesFile << "\n"
               << "Message6=" << dlg.GetMsg(6) << "\n"
               << "WindowsBits=" << dlg.WindowsBits << "\n"
               << "Topmost=" << topmost << "\n"
               << "LogoEmpty=" << dlg.LogoImage.GetPicture().Empty() << "\n"
               << "ConfigFile=" << dlg.ConfigFile << "\n"
               << "Lists=" << (dlg.UpdateFiles != nullptr) << (dlg.FilesInst != nullptr)
               << (dlg.LanguagesScript != nullptr) << (dlg.LanguagesInterface != nullptr) << "\n";
        // This runs only after "StartTimer=" has been written, so the report still shows the timer
        // state that FormCreate left.
        dlg.StartTimer.SetEnabled(false);
    }
    // Each box becomes "Box=title|text" with its line breaks escaped, so one box always fits on
    // one report line.
    for (const auto& box : boxes.Boxes()) report << "Box=" << box.title << "|" << Escape(box.text) << "\n";
}

// ---- The parent -----------------------------------------------------------------------

struct Startup {
    // Holds every report key except "Box". If a key repeats, the last value wins.
    std::map<std::string, std::string> report;
    Lines boxes;
    Lines log;
    // An absent key comes back as "<missing key>" rather than an empty string. Otherwise a missing
    // key would wrongly pass a check that expects an empty value, such as WelcomePath.
    std::string Get(const std::string& key) const {
        auto found = report.find(key);
        return found == report.end() ? "<missing " + key + ">" : found->second;
    }
};

class StartupTest : public ::testing::Test {
protected:
    // unzip is built from kit in the initialiser list, which only works because kit is declared
    // above unzip and so is constructed first. Keep that order of the fields.
    StartupTest() : unzip(kit.File("unzip")) {
        // This folder inside the kit is passed to the child as /UnZipFolder, and the tests place
        // messages, welcome, logo and agreement files in it.
        CreateDirectoryA(unzip.c_str(), nullptr);
        // The process id plus a per-fixture counter gives each case its own folder under the real
        // AppData. Parallel runs therefore never share a folder, and neither do cases within one
        // run.
        folderName = "KitStartupTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        installDir = GetEnvVar("AppData") + "\\" + folderName;
    }
    // RemoveDirectoryA removes only an empty folder, so anything the child put inside installDir
    // is left behind.
    ~StartupTest() override { RemoveDirectoryA(installDir.c_str()); }

    // Start-up looks for its configuration and writes its log beside the running program, so the
    // copied child must carry this name inside the kit. The log and ini names below follow from
    // it.
    std::string Exe() const { return kit.File("VeridanSetup.exe"); }
    std::string LogPath() const { return kit.File("VeridanSetup.log"); }
    std::string IniPath() const { return kit.File("VeridanSetup_kit.ini"); }
    void WriteIni(const std::string& text) const { WriteFileBytes(IniPath(), text); }
    void WriteUnzip(const std::string& name, const std::string& bytes) const {
        WriteFileBytes(unzip + "\\" + name, bytes);
    }

    Startup Run() const {
        // FALSE overwrites any copy left by an earlier case that used the same kit.
        if (!CopyFileA(App().ExeName().c_str(), Exe().c_str(), FALSE)) throw std::runtime_error("cannot copy");
        const std::string reportPath = kit.File("report.txt");
        // Every path is quoted, since the kit folder or AppData can contain spaces.
        std::string commandLine = "\"" + Exe() + "\" --gtest_filter=StartupChild.* --gtest_also_run_disabled_tests" +
                                  " \"/StartupReport=" + reportPath + "\" \"/UnZipFolder=" + unzip + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessA takes a writable command-line buffer, hence &commandLine[0]. The child's
        // working folder is the kit, and CREATE_NO_WINDOW keeps it from opening a console.
        if (!CreateProcessA(Exe().c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            kit.Path().c_str(), &si, &pi))
            throw std::runtime_error("cannot start the child");
        // Waits up to 120000 ms (two minutes). On a timeout the child is killed and given up to 10
        // s to end. The failure is recorded, but parsing still goes ahead so that whatever report
        // exists helps diagnose the problem.
        if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 10000);
            ADD_FAILURE() << "the child did not end";
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);

        Startup run;
        // Splits each line at its first '=' only, so a value may itself contain '='. Lines without
        // '=' are skipped, such as the empty piece after the report's final "\n". Box lines are
        // appended in order, because several boxes can appear.
        for (const std::string& line : SplitText(ReadFileBytes(reportPath), "\n")) {
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = line.substr(0, eq);
            if (key == "Box")
                run.boxes.push_back(line.substr(eq + 1));
            else
                run.report[key] = line.substr(eq + 1);
        }
        // The log is read after the child has ended, so it is complete.
        run.log = LogTexts(LogPath());
        return run;
    }

    // The lines every start-up writes before it reads the configuration.
    Lines EnvironmentLines() const {
        // Mirrors the lines start-up writes before it reads the configuration, including the
        // version text that the window also shows.
        Lines lines{Exe() + " Starting...   Ver. 1.59", "Windows folder: " + GetEnvVar("systemroot"),
                    "UserProfile folder: " + GetEnvVar("UserProfile")};
        StringList drive;
        // substr(0, 3) keeps the drive root. For example, "C:\Windows\System32" gives "C:\".
        // Whatever GetDriveInfo reports for that drive is expected verbatim, except for the
        // free-space line.
        GetDriveInfo((GetEnvVar("systemroot") + "\\System32").substr(0, 3), drive);
        for (int i = 0; i < drive.Count(); ++i) lines.push_back(drive[i]);
        // The log has an empty line after the drive details.
        lines.push_back("");
        // The 32-bit setup on 64-bit Windows is given the folder of 32-bit programs.
        const bool x86OnX64 = kBuildBits == 32 && WindowsBits() == 64;
        lines.push_back(std::string("Program Files folder: ") +
                        (x86OnX64 ? "C:\\Program Files (x86)" : "C:\\Program Files"));
        lines.push_back("Desktop folder: " + GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, false));
        lines.push_back("AppData folder: " + GetEnvVar("AppData"));
        // The AppData line is the last one written before the configuration search.
        return lines;
    }

    // The free space changes between two reports; every other line must match.
    static void ExpectSameLines(const Lines& actual, const Lines& expected) {
        // The sizes are asserted first so the loop below never indexes past the actual log. On a
        // mismatch the whole log is printed.
        ASSERT_EQ(actual.size(), expected.size()) << Joined(actual);
        for (size_t i = 0; i < expected.size(); ++i) {
            // rfind(prefix, 0) == 0 is a starts-with test. Only the prefix of the free-space line
            // is compared, because the number can change between the two runs.
            if (expected[i].rfind("Free : ", 0) == 0)
                EXPECT_EQ(actual[i].rfind("Free : ", 0), 0u) << actual[i];
            else
                EXPECT_EQ(actual[i], expected[i]) << "line " << i;
        }
    }
    // Joins the lines into one text with a newline after each, for failure messages.
    static std::string Joined(const Lines& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    // Each fixture gets its own scratch kit folder, which holds the child's exe, ini, log, report
    // and unzip folder.
    ScratchDir kit;
    const std::string unzip;
    std::string folderName;
    std::string installDir;
    // Shared by all fixture instances in this process, so each case's folder name differs from the
    // one before.
    static int counter;
};

int StartupTest::counter = 0;

// The ini names Welcome.docx, but the path start-up finds and reports is this English-prefixed
// name in the unzip folder.
const char kEnglishWelcome[] = "English_Welcome.docx";
// Both builds tell the bitness of the Windows they run on.
const std::string kWindowsBits = "Windows Bits: " + std::to_string(WindowsBits()) + " bit";

TEST_F(StartupTest, ACompleteStartUpLogsEveryStepAndReachesTheTimer) {
    // An earlier line is planted in the log. The exact-length comparison below shows that start-up
    // begins the log afresh rather than appending to it.
    WriteFileBytes(LogPath(), "a line of an earlier run\r\n");
    // The configuration has two interface languages, the stay-on-top option, a caption, a language
    // label text, and welcome, logo and agreement file names.
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n"
             "[Options]\r\nStayOnTop=1\r\n"
             "[GUI]\r\nCaption=Veridane Kit\r\nLangLabel=Language later\r\n"
             "[LanguagesInterface]\r\n1=English;1033\r\n2=Hebrew;1037\r\n"
             "[Files]\r\nWelcomeFile=Welcome.docx\r\nLogoFile=logo.bmp\r\nAgreementFile=EULA.txt\r\n");
    // The messages file is a header line followed by "number;text" entries. Only entry 6 has text,
    // and GetMsg(6) is expected to return it.
    WriteUnzip("English_Messages.txt", "Messages\r\n1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;No .NET here\r\n");
    WriteUnzip(kEnglishWelcome, "doc");
    // A real bitmap, so the logo loads and LogoEmpty is reported as 0.
    WriteUnzip("logo.bmp", SolidBitmapFile(0x7F, 0x7F, 0x7F));
    WriteUnzip("EULA.txt", "TERMS\r\nSecond line\r\n");

    Startup run = Run();

    // The expected log is the environment lines, then the configuration steps in order. "2 => 2"
    // matches the two interface languages.
    Lines expected = EnvironmentLines();
    for (const std::string& line : Lines{
             "Inifile found: " + IniPath(),
             "Deleting Inifile: " + IniPath(),
             "Veridane Folder-Name(inifile): " + folderName,
             "Messages file found: " + unzip + "\\English_Messages.txt",
             "Adding languages to GUI: 2 => 2",
             "TMainSetupDlg.SetWelcomeFilename(): WelcomeFile: " + unzip + "\\" + kEnglishWelcome,
             "UnZipFolder = " + unzip,
             kWindowsBits,
         })
        expected.push_back(line);
    ExpectSameLines(run.log, expected);

    // A complete start-up enables the timer, moves to Step 1, disables both buttons and hides the
    // memo and check box, while the agreement text is already in the memo.
    EXPECT_EQ(run.Get("StartTimer"), "1");
    EXPECT_EQ(run.Get("AbortFlag"), "0");
    EXPECT_EQ(run.Get("Step"), "1");
    EXPECT_EQ(run.Get("Caption"), "Veridane Kit");
    EXPECT_EQ(run.Get("LLanExtra"), "Language later");
    EXPECT_EQ(run.Get("LVersion"), "Ver. 1.59");
    EXPECT_EQ(run.Get("BNext"), "0");
    EXPECT_EQ(run.Get("BCancel"), "0");
    EXPECT_EQ(run.Get("MemoVisible"), "0");
    EXPECT_EQ(run.Get("EAcceptVisible"), "0");
    // The agreement file's final CRLF is not in the memo, so only the inner line break shows.
    EXPECT_EQ(run.Get("Memo"), "TERMS\\r\\nSecond line");
    EXPECT_EQ(run.Get("Items"), "English|Hebrew");
    EXPECT_EQ(run.Get("ItemIndex"), "0");
    EXPECT_EQ(run.Get("WelcomePath"), unzip + "\\" + kEnglishWelcome);
    // The install folder is AppData plus the configured name, and it is created. The ini is
    // deleted once it has been read.
    EXPECT_EQ(run.Get("InstallDir"), installDir);
    EXPECT_EQ(run.Get("Message6"), "No .NET here");
    EXPECT_EQ(kWindowsBits, "Windows Bits: " + run.Get("WindowsBits") + " bit");
    EXPECT_EQ(run.Get("Topmost"), "1");
    EXPECT_EQ(run.Get("LogoEmpty"), "0");
    EXPECT_EQ(run.Get("ShowMainForm"), "1");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(DirectoryExists(installDir));
    EXPECT_FALSE(PathExists(IniPath()));
}

TEST_F(StartupTest, AnExistingInstallFolderIsLogged) {
    // The folder exists before start-up, so the second-last log line reports it instead of
    // creating it.
    ASSERT_TRUE(CreateDirectoryA(installDir.c_str(), nullptr));
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n");
    Startup run = Run();
    ASSERT_GE(run.log.size(), 2u);
    EXPECT_EQ(run.log[run.log.size() - 2], "Install-Directory exists: " + installDir);
    EXPECT_EQ(run.log.back(), kWindowsBits);
    EXPECT_EQ(run.Get("StartTimer"), "1");
}

TEST_F(StartupTest, MissingPiecesAreLoggedAndStartUpCompletes) {
    // A folder two levels below AppData whose parent does not exist. Start-up logs an error
    // creating it, and neither folder exists afterwards.
    const std::string below = GetEnvVar("AppData") + "\\" + folderName + "\\Veridane";
    // The language section is empty, no logo is named, and no messages, welcome or agreement files
    // are written to the unzip folder.
    WriteIni("[Install]\r\nFolderName=" + folderName + "\\Veridane\r\n"
             "[LanguagesInterface]\r\n"
             "[Files]\r\nWelcomeFile=Welcome.docx\r\nAgreementFile=EULA.txt\r\n");

    Startup run = Run();

    Lines expected = EnvironmentLines();
    for (const std::string& line : Lines{
             "Inifile found: " + IniPath(),
             "Deleting Inifile: " + IniPath(),
             "Veridane Folder-Name(inifile): " + folderName + "\\Veridane",
             "Messages file not found: " + unzip + "\\English_Messages.txt",
             "Adding languages to GUI: 1 => 1",
             "TMainSetupDlg.SetWelcomeFilename(): WelcomeFile not found: " + unzip + "\\" + kEnglishWelcome,
             "TMainSetupDlg.SetWelcomeFilename(): WelcomeFilename not found: " + unzip + "\\" + kEnglishWelcome,
             "Agreement File not found: " + unzip + "\\EULA.txt",
             "UnZipFolder = " + unzip,
             "Error creating Install-Directory: " + below,
             kWindowsBits,
         })
        expected.push_back(line);
    // Each missing file gets its own "not found" line, the welcome file gets two, and an empty
    // language section still yields one language.
    ExpectSameLines(run.log, expected);

    // Without an agreement file the memo gets a fixed text. Without a messages file, message 6
    // falls back to a built-in text.
    EXPECT_EQ(run.Get("Memo"), "END USER AGREEMENT");
    EXPECT_EQ(run.Get("Items"), "English");
    EXPECT_EQ(run.Get("WelcomePath"), "");
    EXPECT_EQ(run.Get("Message6"),
              "Setup can't be completed because .Net FrameWork 4 is not installed on this computer.");
    EXPECT_EQ(run.Get("StartTimer"), "1");
    // Without StayOnTop the window is not topmost.
    EXPECT_EQ(run.Get("Topmost"), "0");
    EXPECT_FALSE(DirectoryExists(installDir));
}

TEST_F(StartupTest, AnEmptyFolderNameMakesTheAppDataFolderTheInstallFolder) {
    // An empty FolderName leaves the install folder as AppData with a trailing backslash. That
    // folder always exists, so it is logged as existing.
    WriteIni("[Install]\r\nFolderName=\r\n");
    Startup run = Run();
    const std::string appDataFolder = GetEnvVar("AppData") + "\\";
    EXPECT_EQ(run.Get("InstallDir"), appDataFolder);
    ASSERT_GE(run.log.size(), 2u);
    EXPECT_EQ(run.log[run.log.size() - 2], "Install-Directory exists: " + appDataFolder);
    EXPECT_EQ(run.Get("StartTimer"), "1");
}

TEST_F(StartupTest, ALogoThatIsNoPictureKeepsTheDefaultLogo) {
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n"
             "[Files]\r\nWelcomeFile=Welcome.docx\r\nLogoFile=logo.jpg\r\n");
    // A file named like a JPEG that holds plain text, so loading the logo throws.
    WriteUnzip("logo.jpg", "This is no JPEG picture.");

    Startup run = Run();

    // Exactly one exception line with this prefix is expected. The default logo stays and start-up
    // still reaches the timer.
    const std::string prefix = "Exception in TMainSetupDlg.FormCreate.LoadLogo(" + unzip + "\\logo.jpg): ";
    int found = 0;
    for (const std::string& line : run.log)
        if (line.rfind(prefix, 0) == 0) ++found;
    EXPECT_EQ(found, 1) << Joined(run.log);
    EXPECT_EQ(run.Get("LogoEmpty"), "0");
    EXPECT_EQ(run.Get("StartTimer"), "1");
    EXPECT_EQ(run.log.back(), kWindowsBits);
}

TEST_F(StartupTest, ABadLanguageLineFailsAtMarker9AndLeavesTheWindowOpen) {
    // "1=German" has nothing after a ';'. Reading that language fails with "List index out of
    // bounds (1)", which FormCreate reports under marker 9.
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n[LanguagesInterface]\r\n1=German\r\n");

    Startup run = Run();

    Lines expected = EnvironmentLines();
    for (const std::string& line : Lines{
             "Inifile found: " + IniPath(),
             "Deleting Inifile: " + IniPath(),
             "ErrorDlg(): Error installing Veridane List index out of bounds (1)",
             "Exception in TMainSetupDlg.FormCreate(9): List index out of bounds (1)",
         })
        expected.push_back(line);
    ExpectSameLines(run.log, expected);

    // The box joins its two parts with CR, which Escape shows as backslash-r.
    EXPECT_EQ(run.boxes, Lines{"Error|Error installing Veridane\\rList index out of bounds (1)"});
    // With the window visible, a failure leaves it at its design state. The timer stays off, Step
    // is 0, the caption is the default and both buttons stay enabled.
    EXPECT_EQ(run.Get("StartTimer"), "0");
    EXPECT_EQ(run.Get("AbortFlag"), "0");
    EXPECT_EQ(run.Get("Step"), "0");
    EXPECT_EQ(run.Get("Caption"), "Veridane Setup  Ver. 1.59");
    EXPECT_EQ(run.Get("BNext"), "1");
    EXPECT_EQ(run.Get("BCancel"), "1");
    // All four lists were created before the failure, which shows where in FormCreate the failure
    // happened.
    EXPECT_EQ(run.Get("Lists"), "1111");
    EXPECT_FALSE(PathExists(IniPath()));
}

TEST_F(StartupTest, AFailureWithTheWindowHiddenSetsAbortFlagAndStartsTheTimer) {
    // Visible=0 hides the window. Here the second language, "German;", has an empty field after
    // its ';', which also fails.
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n[Options]\r\nVisible=0\r\n"
             "[LanguagesInterface]\r\n1=English;1033\r\n2=German;\r\n");

    Startup run = Run();

    ASSERT_GE(run.log.size(), 6u);
    // Only the last six log lines are compared, because the environment lines come before them.
    const Lines tail(run.log.end() - 6, run.log.end());
    // With the window hidden, start-up accepts the terms by itself before the failure. The failure
    // then sets AbortFlag and starts the timer instead of leaving the window open.
    EXPECT_EQ(tail, (Lines{"Inifile found: " + IniPath(), "ShowMainForm = False", "<Accept terms> Pressed",
                           "Deleting Inifile: " + IniPath(),
                           "ErrorDlg(): Error installing Veridane List index out of bounds (1)",
                           "Exception in TMainSetupDlg.FormCreate(9): List index out of bounds (1)"}));
    EXPECT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.Get("ShowMainForm"), "0");
    EXPECT_EQ(run.Get("AbortFlag"), "1");
    EXPECT_EQ(run.Get("StartTimer"), "1");
}

TEST_F(StartupTest, WithoutConfigurationFileStartUpStopsAfterItsBox) {
    // A messages file is present, yet MessagesFile stays empty below, so messages are not loaded
    // when no configuration is found.
    WriteUnzip("English_Messages.txt", "Messages\r\n");
    Startup run = Run();

    Lines expected = EnvironmentLines();
    // The search pattern is logged with a "\/" between the kit path and the file mask.
    expected.push_back("Inifile not found: " + kit.Path() + "\\/VeridanSetup_*.ini");
    expected.push_back("ErrorDlg(): Error installing Veridane Config file not found");
    ExpectSameLines(run.log, expected);

    EXPECT_EQ(run.boxes, Lines{"Error|Error installing Veridane\\rConfig file not found"});
    // Without a configuration, start-up shows one box, sets AbortFlag and starts the timer. It
    // leaves the labels, memo, buttons and combo box at their design values.
    EXPECT_EQ(run.Get("AbortFlag"), "1");
    EXPECT_EQ(run.Get("StartTimer"), "1");
    EXPECT_EQ(run.Get("Step"), "0");
    EXPECT_EQ(run.Get("Caption"), "Veridane Setup  Ver. 1.59");
    EXPECT_EQ(run.Get("LLanExtra"), "You can change the language after setup");
    EXPECT_EQ(run.Get("MemoVisible"), "1");
    EXPECT_EQ(run.Get("Memo"), "MemoAccept");
    EXPECT_EQ(run.Get("BNext"), "1");
    EXPECT_EQ(run.Get("Items"), "");
    EXPECT_EQ(run.Get("MessagesFile"), "");
    EXPECT_EQ(run.Get("Message6"), "Message not defined");
}

TEST_F(StartupTest, TheFirstMatchingFileIsRead) {
    // A folder matching the mask does not count.
    ASSERT_TRUE(CreateDirectoryA(kit.File("VeridanSetup_a.ini").c_str(), nullptr));
    // The folder matching the mask is skipped, so the ini file written here is the one chosen.
    WriteIni("[Install]\r\nFolderName=" + folderName + "\r\n");
    Startup run = Run();
    EXPECT_EQ(run.Get("ConfigFile"), IniPath());
    EXPECT_EQ(run.Get("InstallDir"), installDir);
}

}  // namespace

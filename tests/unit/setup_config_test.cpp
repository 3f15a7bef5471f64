// The setup's configuration reading on real ini files through the profile API: keys, kinds,
// defaults and processing, the two switches, the language sections, the deletion of the
// file, the welcome document and the path placeholders.
#include "frmMainSetup.h"
#include "Application.h"
#include "Exception.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Gives each test a fresh dialog with fixed folders, empty lists and its own command line
// arguments; each configuration file is written into the scratch folder under a new name.
class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() {
        ReportLogError = true;
        // Update mode with Visible=0 turns ShowMainForm off, so it is set on here and restored in
        // the destructor to keep that global from leaking between tests.
        App().ShowMainForm = true;
        // The switches are read from the fixture's empty args, so the test runner's own command
        // line plays no part.
        SetCmdLineArgs(&args);
        dlg.LogFile = dir.File("VeridanSetup.log");
        dlg.AppDataDir = "C:\\users\\kit\\AppData\\Roaming";
        dlg.ProgramFilesDir = "C:\\Program Files";
        dlg.DesktopDir = "C:\\users\\kit\\Desktop";
        dlg.WinDir = "C:\\windows";
        dlg.UserProfileDir = "C:\\users\\kit";
        // As start-up leaves them before the reading; the window frees them.
        dlg.UpdateFiles = new StringList;
        dlg.FilesInst = new StringList;
        dlg.LanguagesScript = new StringList;
        dlg.LanguagesInterface = new StringList;
    }
    ~ConfigTest() override {
        // Unregistered in the destructor body, before args itself is destroyed.
        SetCmdLineArgs(nullptr);
        App().ShowMainForm = true;
    }

    // Writes the text as a new configuration file and names it in ConfigFile.
    std::string WriteConfig(const std::string& text) {
        // A successful read deletes the file, so every write gets a new name: VeridanSetup_1.ini,
        // then _2 and so on.
        dlg.ConfigFile = dir.File("VeridanSetup_" + std::to_string(++configCount) + ".ini");
        WriteFileBytes(dlg.ConfigFile, text);
        return dlg.ConfigFile;
    }

    bool Read(const std::string& text) {
        WriteConfig(text);
        return dlg.ReadInifile();
    }

    // Clears the previous arguments and registers the list again before the next read.
    void UseArgs(const Lines& given) {
        args.Clear();
        for (const std::string& arg : given) args.Add(arg);
        SetCmdLineArgs(&args);
    }

    Lines Log() const { return LogTexts(dlg.LogFile); }

    static Lines Items(const StringList& list) {
        Lines items;
        for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
        return items;
    }

    static const TLangCls& Entry(const StringList& list, int index) {
        // dynamic_cast gives null for an object of another type, and the throw turns a line
        // without a language entry into a test error rather than a null dereference.
        const TLangCls* entry = dynamic_cast<const TLangCls*>(list.Objects(index));
        if (!entry) throw std::runtime_error("line without a language entry");
        return *entry;
    }

    ScratchDir dir;
    StringList args;
    MessageBoxRecorder boxes;
    TMainSetupDlg dlg;
    int configCount = 0;
};

// Logged whenever [Files] names no WelcomeFile, so it appears in most expected logs between the
// "found" and "Deleting" lines.
const char kWelcomeMissing[] = "TMainSetupDlg.ReadInifile(): WelcomeFile File not defined in inifile";

TEST_F(ConfigTest, AFileWithoutSectionsGivesEveryDefaultAndIsDeleted) {
    const std::string text = "; packaged without any section\r\n";
    ASSERT_TRUE(Read(text));
    const std::string path = dlg.ConfigFile;

    EXPECT_EQ(dlg.FolderName, "Veridane");
    EXPECT_EQ(dlg.DisplayName, "Veridane");
    // The default unzip folder is the Temp variable plus "\" plus FolderName.
    EXPECT_EQ(dlg.UnZipFolder, GetEnvVar("Temp") + "\\Veridane");
    EXPECT_FALSE(dlg.DeveloperMode);
    EXPECT_EQ(dlg.MinDotNetVer, 4.0);
    EXPECT_EQ(dlg.MinWordVer, 0);
    EXPECT_EQ(dlg.MaxWordVer, 0);
    EXPECT_EQ(dlg.IGridNetControlFN, "");
    EXPECT_EQ(dlg.IGridWinControlFN, "");
    EXPECT_FALSE(dlg.SQLiteODBCDriver);
    EXPECT_TRUE(dlg.SQLiteSilent);
    EXPECT_EQ(dlg.SQLiteODBCDriver32, "");
    EXPECT_EQ(dlg.SQLiteODBCDriver64, "");
    EXPECT_EQ(dlg.RegAsm, "Microsoft.NET\\Framework\\v4.0.30319\\RegAsm.exe");
    EXPECT_EQ(dlg.RegAsm64, "Microsoft.NET\\Framework64\\v4.0.30319\\regasm.exe");
    EXPECT_TRUE(dlg.OptUnInstall);
    EXPECT_TRUE(dlg.OptAddToStart);
    EXPECT_TRUE(dlg.OptMsComCtl);
    EXPECT_TRUE(dlg.OptIGridNetControl);
    EXPECT_TRUE(dlg.OptIGridWinControl);
    EXPECT_FALSE(dlg.OptStayOnTop);
    EXPECT_TRUE(dlg.OptCloseWord);
    EXPECT_EQ(dlg.Mail, "Unknown");
    EXPECT_TRUE(dlg.OptVisible);
    EXPECT_FALSE(dlg.OptMinimizeAll);
    EXPECT_EQ(dlg.LangLabel, "You can change the language after setup");
    EXPECT_EQ(dlg.GuiCaption, "Veridane Setup  Ver. 1.59");
    EXPECT_FALSE(dlg.UpdateMode);
    EXPECT_EQ(dlg.UpdateFileCheck, "");
    EXPECT_EQ(dlg.UpdateFiles->Count(), 0);
    EXPECT_EQ(dlg.FilesInst->Count(), 0);
    // Without language sections, both lists get one "English" entry with its number.
    for (const StringList* list : {dlg.LanguagesScript, dlg.LanguagesInterface}) {
        ASSERT_EQ(Items(*list), Lines{"English"});
        EXPECT_EQ(Entry(*list, 0).Name, "English");
        EXPECT_EQ(Entry(*list, 0).LangId, 1033);
    }
    EXPECT_EQ(dlg.WelcomeFile, "");
    EXPECT_EQ(dlg.LogoFile, "");
    EXPECT_EQ(dlg.AgreementFile, "");
    EXPECT_EQ(dlg.AbortFlag, 0);
    EXPECT_TRUE(App().ShowMainForm);
    EXPECT_FALSE(dlg.EAccept.Checked());
    EXPECT_TRUE(boxes.Boxes().empty());

    // Lines in order: the file found, the missing welcome file, then the deletion of that same
    // file.
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + path, kWelcomeMissing, "Deleting Inifile: " + path}));
    EXPECT_FALSE(PathExists(path));
    // ConfigFile keeps the path after the file is gone.
    EXPECT_EQ(dlg.ConfigFile, path);
}

TEST_F(ConfigTest, TheFilesBytesAreKeptAfterItIsDeleted) {
    const std::string text =
        "[Install]\r\nFolderName=Veridane\r\n[FilesUnInst]\r\n1=delete \"%AppData%\\Veridane\\Vrd.dll\"\r\n"
        "; caf\xE9 \xF9\xE5\xEC\xE5\xED\r\n";
    ASSERT_TRUE(Read(text));
    EXPECT_FALSE(PathExists(dlg.ConfigFile));
    // The raw bytes, including the non-ASCII comment, are kept exactly, so they are read before
    // the file is deleted.
    EXPECT_EQ(dlg.ConfigFileBytes, text);
}

TEST_F(ConfigTest, TextKeysPresentWithoutAValueStayEmpty) {
    ASSERT_TRUE(Read("[Install]\r\nFolderName=\r\nDisplayName=\r\n[Options]\r\nMail=\r\n"
                     "[GUI]\r\nLangLabel=\r\nCaption=\r\n"));
    // A key that is present with an empty value gives an empty text, not the default.
    EXPECT_EQ(dlg.FolderName, "");
    EXPECT_EQ(dlg.DisplayName, "");
    EXPECT_EQ(dlg.Mail, "");
    EXPECT_EQ(dlg.LangLabel, "");
    EXPECT_EQ(dlg.GuiCaption, "");
    // The default unzip folder follows the FolderName just read.
    EXPECT_EQ(dlg.UnZipFolder, GetEnvVar("Temp") + "\\");
}

// The profile API drops the surrounding quotes; FolderName, DisplayName and the driver path are
// then trimmed, while Mail, LangLabel and Caption keep their inner spaces.
TEST_F(ConfigTest, TextValuesAreTrimmedOrKeptAsTheTableSays) {
    ASSERT_TRUE(Read("[Install]\r\nFolderName=\"  My Folder  \"\r\nDisplayName=\" My Name \"\r\n"
                     "[Options]\r\nMail=\" help@veridane.example \"\r\n"
                     "[GUI]\r\nLangLabel=\" Pick one \"\r\nCaption=\" Kit \"\r\n"
                     "[SQLite]\r\nSQLiteODBCDriver32=\" %AppData%\\sqlite32.exe \"\r\n"));
    EXPECT_EQ(dlg.FolderName, "My Folder");
    EXPECT_EQ(dlg.DisplayName, "My Name");
    EXPECT_EQ(dlg.Mail, " help@veridane.example ");
    EXPECT_EQ(dlg.LangLabel, " Pick one ");
    EXPECT_EQ(dlg.GuiCaption, " Kit ");
    // Trimmed, and expanded only when the driver step uses it.
    EXPECT_EQ(dlg.SQLiteODBCDriver32, "%AppData%\\sqlite32.exe");
}

// Parsing follows the decimal separator, hence the assertion. 0 stays 0, values under 2 such as
// 1.1 or -1 become 2, and unparsable texts such as "", "4,5" or "v4" give the default 4.0.
TEST_F(ConfigTest, MinDotNetVerIsZeroOrAtLeastTwo) {
    ASSERT_EQ(DecimalSeparator(), '.');
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"0", 0.0}, {"1.1", 2.0}, {"-1", 2.0}, {"2", 2.0}, {"3.5", 3.5}, {"", 4.0}, {"4,5", 4.0}, {"v4", 4.0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(std::string("[Install]\r\nMinDotNetVer=") + c.value + "\r\n"));
        EXPECT_EQ(dlg.MinDotNetVer, c.expected) << "MinDotNetVer=" << c.value;
    }
}

// The user's decimal separator is a comma while this object lives; the one before comes back
// at the end. Only the few lines that need it run under it: the setting is the user's, so
// this file runs alone (KIT_USER_LOCALE).
class CommaDecimalSeparator {
public:
    CommaDecimalSeparator() {
        char old[8] = {};
        // GetLocaleInfoA counts the terminating NUL, so a result above 1 means at least one
        // character was read; otherwise "." is kept as the value to restore.
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old, sizeof(old)) > 1) old_ = old;
        // Records whether the change took, so the destructor restores only a setting it changed.
        set_ = SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ",") != FALSE;
    }
    ~CommaDecimalSeparator() {
        if (set_) SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_.c_str());
    }
    CommaDecimalSeparator(const CommaDecimalSeparator&) = delete;
    CommaDecimalSeparator& operator=(const CommaDecimalSeparator&) = delete;
    bool Set() const { return set_; }

private:
    std::string old_ = ".";
    bool set_ = false;
};

// Under a comma "3.5" no longer parses and gives 4.0, "3,5" gives 3.5, and "1,1" gives 1.1, which
// is raised to 2.0.
TEST_F(ConfigTest, MinDotNetVerWhereTheSeparatorIsAComma) {
    const struct {
        const char* value;
        double expected;
    } cases[] = {{"3.5", 4.0}, {"3,5", 3.5}, {"1,1", 2.0}, {"4", 4.0}, {"0", 0.0}};
    for (const auto& c : cases) {
        WriteConfig(std::string("[Install]\r\nMinDotNetVer=") + c.value + "\r\n");
        bool read = false;
        char separator = 0;
        {
            // Only the separator read and ReadInifile run under the comma; the results are checked
            // after the scope has restored the user's setting.
            CommaDecimalSeparator comma;
            ASSERT_TRUE(comma.Set());
            separator = DecimalSeparator();
            read = dlg.ReadInifile();
        }
        ASSERT_EQ(separator, ',');
        ASSERT_TRUE(read);
        EXPECT_EQ(dlg.MinDotNetVer, c.expected) << "MinDotNetVer=" << c.value;
    }
    // After the loop the user's separator is back to a point.
    EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(ConfigTest, FlagsAreIntegersAndOtherTextsGiveTheDefault) {
    // Any integer turns a flag on unless it is 0, and "0x10" and "$10" parse as hexadecimal;
    // "true", "yes" or an empty value are no integers and leave each flag at its default.
    const struct {
        const char* value;
        bool onWhenDefaultOn;    // UnInstall, default on
        bool onWhenDefaultOff;   // StayOnTop, default off
    } cases[] = {
        {"true", true, false}, {"yes", true, false}, {"2", true, true},  {"0x10", true, true},
        {"$10", true, true},   {"0", false, false},  {"", true, false}, {"-1", true, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(std::string("[Options]\r\nUnInstall=") + c.value + "\r\nStayOnTop=" + c.value + "\r\n"));
        EXPECT_EQ(dlg.OptUnInstall, c.onWhenDefaultOn) << "UnInstall=" << c.value;
        EXPECT_EQ(dlg.OptStayOnTop, c.onWhenDefaultOff) << "StayOnTop=" << c.value;
    }
}

TEST_F(ConfigTest, EveryFlagIsReadFromItsSection) {
    // One value per flag, each against its default, so a flag read from the wrong section would
    // keep its default and fail; Visible is absent and stays on.
    ASSERT_TRUE(Read("[Install]\r\nUpdateMode=0\r\n"
                     "[SQLite]\r\nSQLiteODBCDriver=1\r\nSilent=0\r\n"
                     "[Options]\r\nUnInstall=0\r\nAddToStart=0\r\nmscomctl=0\r\niGridNetControl=0\r\n"
                     "iGridWinControl=0\r\nStayOnTop=1\r\nCloseWord=0\r\nMinimizeAll=1\r\n"));
    EXPECT_TRUE(dlg.SQLiteODBCDriver);
    EXPECT_FALSE(dlg.SQLiteSilent);
    EXPECT_FALSE(dlg.OptUnInstall);
    EXPECT_FALSE(dlg.OptAddToStart);
    EXPECT_FALSE(dlg.OptMsComCtl);
    EXPECT_FALSE(dlg.OptIGridNetControl);
    EXPECT_FALSE(dlg.OptIGridWinControl);
    EXPECT_TRUE(dlg.OptStayOnTop);
    EXPECT_FALSE(dlg.OptCloseWord);
    EXPECT_TRUE(dlg.OptMinimizeAll);
    EXPECT_TRUE(dlg.OptVisible);
}

TEST_F(ConfigTest, WordBoundsAreSignedIntegers) {
    // Hexadecimal is accepted, so 0x10 gives 16; a negative value is kept, and "sixteen" falls
    // back to 0.
    ASSERT_TRUE(Read("[Install]\r\nMinWordVer=14\r\nMaxWordVer=0x10\r\n"));
    EXPECT_EQ(dlg.MinWordVer, 14);
    EXPECT_EQ(dlg.MaxWordVer, 16);
    ASSERT_TRUE(Read("[Install]\r\nMinWordVer=-3\r\nMaxWordVer=sixteen\r\n"));
    EXPECT_EQ(dlg.MinWordVer, -3);
    EXPECT_EQ(dlg.MaxWordVer, 0);
}

TEST_F(ConfigTest, RegAsmLosesOneLeadingBackslash) {
    // The C++ literal "\\\\" is two backslashes in the file, and only one of them is removed.
    ASSERT_TRUE(Read("[Install]\r\nRegAsm=\\Microsoft.NET\\Framework\\v4\\RegAsm.exe\r\n"
                     "RegAsm64=\\\\Microsoft.NET\\Framework64\\v4\\regasm.exe\r\n"));
    EXPECT_EQ(dlg.RegAsm, "Microsoft.NET\\Framework\\v4\\RegAsm.exe");
    EXPECT_EQ(dlg.RegAsm64, "\\Microsoft.NET\\Framework64\\v4\\regasm.exe");

    // Quotes are dropped, the value is trimmed, then one leading backslash goes: "x86\RegAsm.exe".
    // An empty value stays empty.
    ASSERT_TRUE(Read("[Install]\r\nRegAsm=\"  \\x86\\RegAsm.exe \"\r\nRegAsm64=\r\n"));
    EXPECT_EQ(dlg.RegAsm, "x86\\RegAsm.exe");
    EXPECT_EQ(dlg.RegAsm64, "");
}

TEST_F(ConfigTest, ControlPathsAreTrimmedAndExpandedWithTheFallbackFolders) {
    // With no templates folder found, %templates% falls back to the AppData folder plus
    // \Microsoft\Templates.
    dlg.TemplatesDir = "";
    dlg.StartupDir = "";
    ASSERT_TRUE(Read("[Install]\r\niGridNetControlFN=\" %ExeFolder%\\iGrid.dll \"\r\n"
                     "iGridWinControlFN=%templates%\\iGrid.ocx\r\n"));
    // %ExeFolder% is the program's folder without a trailing delimiter; the quoted value is
    // trimmed before it is expanded.
    EXPECT_EQ(dlg.IGridNetControlFN, ExcludeTrailingPathDelimiter(ExtractFilePath(App().ExeName())) + "\\iGrid.dll");
    EXPECT_EQ(dlg.IGridWinControlFN, "C:\\users\\kit\\AppData\\Roaming\\Microsoft\\Templates\\iGrid.ocx");
}

TEST_F(ConfigTest, UpdateModeWithVisibleOffHidesTheWindowTwiceAndTicksTheAgreement) {
    // UpdateFileCheck is trimmed and expanded; [UpdateFiles] lines keep "key=value", so the second
    // value keeps its own "=", and the empty third line is left out.
    ASSERT_TRUE(Read("[Install]\r\nUpdateMode=1\r\nUpdateFileCheck=  %AppData%\\Veridane\\Vrd.ini  \r\n"
                     "[UpdateFiles]\r\n1=copy \"a.dll\" \"%AppData%\\Veridane\\a.dll\"\r\n2=silent=1\r\n3=\r\n"
                     "[Options]\r\nVisible=0\r\n"));
    const std::string path = dlg.ConfigFile;
    EXPECT_TRUE(dlg.UpdateMode);
    EXPECT_FALSE(dlg.OptVisible);
    EXPECT_FALSE(App().ShowMainForm);
    EXPECT_TRUE(dlg.EAccept.Checked());
    EXPECT_EQ(dlg.UpdateFileCheck, "C:\\users\\kit\\AppData\\Roaming\\Veridane\\Vrd.ini");
    EXPECT_EQ(Items(*dlg.UpdateFiles),
              (Lines{"1=copy \"a.dll\" \"%AppData%\\Veridane\\a.dll\"", "2=silent=1"}));
    // Hiding is logged twice and the accept box is ticked, before the welcome line and the
    // deletion.
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + path, "ShowMainForm = False", "ShowMainForm = False",
                            "<Accept terms> Pressed", kWelcomeMissing, "Deleting Inifile: " + path}));
}

TEST_F(ConfigTest, WithoutUpdateModeTheUpdateKeysStayUnread) {
    // With UpdateMode=0 neither UpdateFileCheck nor [UpdateFiles] is read, while [FilesInst] is
    // read anyway.
    ASSERT_TRUE(Read("[Install]\r\nUpdateMode=0\r\nUpdateFileCheck=C:\\x.ini\r\n"
                     "[UpdateFiles]\r\n1=delete \"C:\\x.ini\"\r\n[FilesInst]\r\n1=copy \"a\" \"b\"\r\n"
                     "2=copy \"c\" \"d\"\r\n1=copy \"e\" \"f\"\r\n"));
    EXPECT_FALSE(dlg.UpdateMode);
    EXPECT_EQ(dlg.UpdateFileCheck, "");
    EXPECT_EQ(dlg.UpdateFiles->Count(), 0);
    EXPECT_TRUE(App().ShowMainForm);
    // A repeated key keeps its first line.
    EXPECT_EQ(Items(*dlg.FilesInst), (Lines{"1=copy \"a\" \"b\"", "2=copy \"c\" \"d\""}));
}

TEST_F(ConfigTest, UnZipFolderSwitchGivesItsValueUnchanged) {
    // The value after "/UnZipFolder=" is kept as given, with its trailing space and unexpanded
    // placeholder; "-unzipfolder" matches without "=" or case; an empty value or a text without a
    // leading "/" or "-" leaves Temp plus FolderName.
    const struct {
        Lines args;
        std::string expected;
    } cases[] = {
        {{"/UnZipFolder=D:\\Kit Files\\ "}, "D:\\Kit Files\\ "},
        {{"-unzipfolderD:\\Kit"}, "D:\\Kit"},
        {{"/UnZipFolder=%AppData%\\x"}, "%AppData%\\x"},
        {{"/UnZipFolder"}, GetEnvVar("Temp") + "\\Product"},
        {{"/UnZipFolder="}, GetEnvVar("Temp") + "\\Product"},
        {{"UnZipFolder=D:\\Kit"}, GetEnvVar("Temp") + "\\Product"},
    };
    for (const auto& c : cases) {
        UseArgs(c.args);
        ASSERT_TRUE(Read("[Install]\r\nFolderName=Product\r\n"));
        EXPECT_EQ(dlg.UnZipFolder, c.expected) << c.args[0];
    }
}

TEST_F(ConfigTest, ZorvekKeepsTheFileAndWritesNoDeletingLine) {
    // /Zorvek sets DeveloperMode, keeps the file and leaves out the "Deleting" line, also next to
    // another switch.
    UseArgs({"/UnZipFolder=D:\\Kit", "/Zorvek"});
    ASSERT_TRUE(Read("[Install]\r\nFolderName=Veridane\r\n"));
    EXPECT_TRUE(dlg.DeveloperMode);
    EXPECT_TRUE(PathExists(dlg.ConfigFile));
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + dlg.ConfigFile, kWelcomeMissing}));
}

TEST_F(ConfigTest, NoConfigurationFileShowsTheErrorAndReadsNothing) {
    // Without a file, the read fails at once: AbortFlag is 1, an error box is shown, and
    // FolderName and the lists stay untouched.
    dlg.ConfigFile = "";
    EXPECT_FALSE(dlg.ReadInifile());
    EXPECT_EQ(dlg.AbortFlag, 1);
    EXPECT_EQ(dlg.FolderName, "");
    EXPECT_EQ(dlg.LanguagesInterface->Count(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].title, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "Error installing Veridane\rConfig file not found");
    EXPECT_EQ(boxes.Boxes()[0].type, MsgDlgType::Error);
    // The search pattern in the program's folder is logged, and the box's "\r" shows as a space in
    // the error line.
    EXPECT_EQ(Log(), (Lines{"Inifile not found: " + ExtractFilePath(App().ExeName()) + "/VeridanSetup_*.ini",
                            "ErrorDlg(): Error installing Veridane Config file not found"}));
}

TEST_F(ConfigTest, AConfigFileThatIsGoneGivesDefaultsAndIsStillDeleted) {
    // A file that was named but no longer exists still gives true with every default, an empty
    // byte copy, and the usual "Deleting" line.
    dlg.ConfigFile = dir.File("VeridanSetup_gone.ini");
    ASSERT_TRUE(dlg.ReadInifile());
    EXPECT_EQ(dlg.FolderName, "Veridane");
    EXPECT_EQ(dlg.MinDotNetVer, 4.0);
    EXPECT_EQ(dlg.ConfigFileBytes, "");
    EXPECT_EQ(Log(), (Lines{"Inifile not found: " + dlg.ConfigFile, kWelcomeMissing,
                            "Deleting Inifile: " + dlg.ConfigFile}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ConfigTest, LanguageValuesGiveNameAndNumber) {
    // The value is "name;number". "Hebrew;;" and "Old Norse ;x" give 0 and keep the name
    // untrimmed; "German;1031;de-DE" ignores the third part; "$409" is hexadecimal; the repeated
    // key 2 keeps its first line and the empty key 6 is skipped.
    ASSERT_TRUE(Read("[LanguagesScript]\r\n1=Hebrew;1037\r\n2=English;1033\r\n"
                     "[LanguagesInterface]\r\n1=English;1033\r\n2=Hebrew;;\r\n3=German;1031;de-DE\r\n"
                     "4=Old Norse ;x\r\n2=French;1036\r\n5=Hex;$409\r\n6=\r\n"));
    ASSERT_EQ(Items(*dlg.LanguagesScript), (Lines{"Hebrew", "English"}));
    EXPECT_EQ(Entry(*dlg.LanguagesScript, 0).LangId, 1037);
    EXPECT_EQ(Entry(*dlg.LanguagesScript, 1).LangId, 1033);

    ASSERT_EQ(Items(*dlg.LanguagesInterface), (Lines{"English", "Hebrew", "German", "Old Norse ", "Hex"}));
    const struct {
        const char* name;
        int langId;
    } expected[] = {{"English", 1033}, {"Hebrew", 0}, {"German", 1031}, {"Old Norse ", 0}, {"Hex", 0x409}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Entry(*dlg.LanguagesInterface, i).Name, expected[i].name);
        EXPECT_EQ(Entry(*dlg.LanguagesInterface, i).LangId, expected[i].langId) << expected[i].name;
    }
}

TEST_F(ConfigTest, ALanguageWithoutNumberStopsTheReadingAfterTheCleanUp) {
    WriteConfig("[LanguagesScript]\r\n1=Hebrew;1037\r\n"
                "[LanguagesInterface]\r\n1=English;1033\r\n2=German\r\n3=French;1036\r\n"
                "[Files]\r\nWelcomeFile=Welcome.docx\r\nLogoFile=logo.jpg\r\nAgreementFile=EULA.txt\r\n");
    const std::string path = dlg.ConfigFile;
    std::string message;
    // "2=German" has no number, and the read stops with EListError: the entries before it stay,
    // [Files] is never read, yet the file is deleted and its bytes are kept.
    try {
        dlg.ReadInifile();
        ADD_FAILURE() << "the reading went through";
    } catch (const EListError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "List index out of bounds (1)");
    EXPECT_EQ(Items(*dlg.LanguagesScript), Lines{"Hebrew"});
    EXPECT_EQ(Items(*dlg.LanguagesInterface), Lines{"English"});
    EXPECT_EQ(dlg.WelcomeFile, "");
    EXPECT_EQ(dlg.LogoFile, "");
    EXPECT_EQ(dlg.AgreementFile, "");
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + path, "Deleting Inifile: " + path}));
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(dlg.ConfigFileBytes.empty());
}

TEST_F(ConfigTest, ALanguageEndingInItsOnlySemicolonStopsBeforeTheInterfaceLanguages) {
    // A name followed only by ";" also throws, before any script entry is added, so the interface
    // list is never read.
    WriteConfig("[LanguagesScript]\r\n1=Hebrew;\r\n[LanguagesInterface]\r\n1=English;1033\r\n");
    EXPECT_THROW(dlg.ReadInifile(), EListError);
    EXPECT_EQ(dlg.LanguagesScript->Count(), 0);
    EXPECT_EQ(dlg.LanguagesInterface->Count(), 0);
    EXPECT_FALSE(PathExists(dlg.ConfigFile));
}

TEST_F(ConfigTest, AFailureWithZorvekKeepsTheFile) {
    // With /Zorvek a failed read keeps the file too, and only the "found" line is logged.
    UseArgs({"/Zorvek"});
    WriteConfig("[LanguagesInterface]\r\n1=German\r\n");
    EXPECT_THROW(dlg.ReadInifile(), EListError);
    EXPECT_TRUE(PathExists(dlg.ConfigFile));
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + dlg.ConfigFile}));
}

TEST_F(ConfigTest, TheLanguageListsAreEmptiedBeforeTheyAreRead) {
    // A stale entry is removed, so the list holds only what this read found.
    dlg.LanguagesInterface->AddObject("Stale", new TLangCls);
    ASSERT_TRUE(Read("[LanguagesInterface]\r\n1=Hebrew;1037\r\n"));
    EXPECT_EQ(Items(*dlg.LanguagesInterface), Lines{"Hebrew"});
}

TEST_F(ConfigTest, LogoAndAgreementAreReadOnlyWithAWelcomeFile) {
    UseArgs({"/UnZipFolder=D:\\Kit"});
    // WelcomeFile is trimmed; LogoFile is trimmed and prefixed with the unzip folder from the
    // switch; an empty AgreementFile stays empty.
    ASSERT_TRUE(Read("[Files]\r\nWelcomeFile= Welcome.docx \r\nLogoFile= img\\logo.jpg \r\nAgreementFile=\r\n"));
    EXPECT_EQ(dlg.WelcomeFile, "Welcome.docx");
    EXPECT_EQ(dlg.LogoFile, "D:\\Kit\\img\\logo.jpg");
    EXPECT_EQ(dlg.AgreementFile, "");
    EXPECT_EQ(Log(), (Lines{"Inifile found: " + dlg.ConfigFile, "Deleting Inifile: " + dlg.ConfigFile}));

    // Without a WelcomeFile neither LogoFile nor AgreementFile is read, so LogoFile keeps the
    // previous read's value.
    ASSERT_TRUE(Read("[Files]\r\nLogoFile=logo.jpg\r\nAgreementFile=%AppData%\\EULA.txt\r\n"));
    EXPECT_EQ(dlg.WelcomeFile, "");
    EXPECT_EQ(dlg.LogoFile, "D:\\Kit\\img\\logo.jpg");  // left as it was: not read

    // A fresh dialog set up like the fixture's shows what a first read gives without those keys:
    // LogoFile stays empty.
    TMainSetupDlg fresh;
    fresh.LogFile = dlg.LogFile;
    fresh.UpdateFiles = new StringList;
    fresh.FilesInst = new StringList;
    fresh.LanguagesScript = new StringList;
    fresh.LanguagesInterface = new StringList;
    fresh.ConfigFile = WriteConfig("[Files]\r\nWelcomeFile=W.docx\r\nAgreementFile=%AppData%\\EULA.txt\r\n");
    ASSERT_TRUE(fresh.ReadInifile());
    EXPECT_EQ(fresh.LogoFile, "");
    // AgreementFile gets the unzip folder prefix but no placeholder expansion.
    EXPECT_EQ(fresh.AgreementFile, "D:\\Kit\\%AppData%\\EULA.txt");
}

// ---- Welcome document ---------------------------------------------------------------

class WelcomeTest : public ConfigTest {
protected:
    WelcomeTest() {
        // Documents are looked for in the unzip folder as "<language>_" plus WelcomeFile.
        dlg.UnZipFolder = dir.Path();
        dlg.WelcomeFile = "Welcome.docx";
    }
    // One item in the interface language box, selected, gives the language the welcome document is
    // looked up for.
    void Show(const std::string& language) {
        dlg.ELangsForInterface.ClearItems();
        dlg.ELangsForInterface.AddItem(language, nullptr);
        dlg.ELangsForInterface.SetItemIndex(0);
    }
    // Writes a small file under the name and gives its full path.
    std::string Doc(const std::string& name) {
        WriteFileBytes(dir.File(name), "doc");
        return dir.File(name);
    }
    const std::string prefix = "TMainSetupDlg.SetWelcomeFilename(): ";
};

TEST_F(WelcomeTest, TheShownLanguagesDocumentComesFirst) {
    Show("German");
    const std::string german = Doc("German_Welcome.docx");
    Doc("English_Welcome.docx");
    dlg.SetWelcomeFilename();
    // The shown language's document wins over the English one, and only it is logged.
    EXPECT_EQ(dlg.WelcomePath, german);
    EXPECT_EQ(Log(), Lines{prefix + "WelcomeFile: " + german});
}

TEST_F(WelcomeTest, FallsBackToTheEnglishDocument) {
    Show("German");
    const std::string english = Doc("English_Welcome.docx");
    dlg.SetWelcomeFilename();
    EXPECT_EQ(dlg.WelcomePath, english);
    // The missing German document is logged, then the English one is taken.
    EXPECT_EQ(Log(), (Lines{prefix + "WelcomeFile not found: " + dir.File("German_Welcome.docx"),
                            prefix + "WelcomeFile: " + english}));
}

TEST_F(WelcomeTest, WithoutAnyDocumentThePathIsEmpty) {
    Show("German");
    dlg.WelcomePath = "stale";
    dlg.SetWelcomeFilename();
    EXPECT_EQ(dlg.WelcomePath, "");
    // With neither document the path is cleared, and the second line reads "WelcomeFilename not
    // found".
    EXPECT_EQ(Log(), (Lines{prefix + "WelcomeFile not found: " + dir.File("German_Welcome.docx"),
                            prefix + "WelcomeFilename not found: " + dir.File("English_Welcome.docx")}));
}

TEST_F(WelcomeTest, EnglishShownWithoutDocumentTriesThePathTwice) {
    Show("English");
    dlg.SetWelcomeFilename();
    const std::string english = dir.File("English_Welcome.docx");
    // The English path is tried as the shown language and again as the fallback, so it is logged
    // twice.
    EXPECT_EQ(Log(), (Lines{prefix + "WelcomeFile not found: " + english, prefix + "WelcomeFilename not found: " + english}));
}

TEST_F(WelcomeTest, AFolderOfTheDocumentsNameDoesNotCount) {
    Show("German");
    // A folder under the document's name is passed over, and the English document is taken.
    ASSERT_TRUE(CreateDirectoryA(dir.File("German_Welcome.docx").c_str(), nullptr));
    const std::string english = Doc("English_Welcome.docx");
    dlg.SetWelcomeFilename();
    EXPECT_EQ(dlg.WelcomePath, english);
}

TEST_F(WelcomeTest, WithoutAWelcomeFileNothingIsLookedFor) {
    Show("German");
    Doc("German_Welcome.docx");
    dlg.WelcomeFile = "";
    dlg.WelcomePath = "stale";
    // With no WelcomeFile the path is cleared and nothing is logged, so the log file is never
    // created.
    dlg.SetWelcomeFilename();
    EXPECT_EQ(dlg.WelcomePath, "");
    EXPECT_FALSE(PathExists(dlg.LogFile));
}

TEST_F(WelcomeTest, EveryCallStartsAfresh) {
    Show("German");
    const std::string german = Doc("German_Welcome.docx");
    dlg.SetWelcomeFilename();
    ASSERT_EQ(dlg.WelcomePath, german);
    Show("French");
    // The second call does not keep the German result: French has no document and no English one
    // exists, so the path ends empty.
    dlg.SetWelcomeFilename();
    EXPECT_EQ(dlg.WelcomePath, "");
}

// ---- Path placeholders --------------------------------------------------------------

class ExpandTest : public ConfigTest {
protected:
    ExpandTest() {
        // Short folder values keep the expected expansions readable.
        dlg.AppDataDir = "C:\\AD";
        dlg.ProgramFilesDir = "C:\\PF";
        dlg.DesktopDir = "C:\\DT";
        dlg.WinDir = "C:\\WIN";
        dlg.UserProfileDir = "C:\\UP";
    }
    // Built the way %ExeFolder% is expected to expand: the program's folder without a trailing
    // delimiter.
    const std::string exeFolder = ExcludeTrailingPathDelimiter(ExtractFilePath(App().ExeName()));
};

TEST_F(ExpandTest, EveryPlaceholderWithoutRegardToCase) {
    // Placeholders match in any case and at every occurrence; "Program Files" and ProgramFiles,
    // Desktop and DesktopFolder are aliases; Word and Startup fall back to AppData plus
    // \Microsoft\Word\STARTUP; unknown, unclosed and %temp% stay as written.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"%AppData%\\Veridane", "C:\\AD\\Veridane"},
        {"%appdata%\\a;%APPDATA%\\b", "C:\\AD\\a;C:\\AD\\b"},
        {"%Templates%\\Normal.dotm", "C:\\AD\\Microsoft\\Templates\\Normal.dotm"},
        {"%Program Files%\\Veridane", "C:\\PF\\Veridane"},
        {"%programfiles%\\Veridane", "C:\\PF\\Veridane"},
        {"%Desktop%\\a.lnk", "C:\\DT\\a.lnk"},
        {"%DESKTOPFOLDER%\\a.lnk", "C:\\DT\\a.lnk"},
        {"%ExeFolder%\\Uninstall.exe", exeFolder + "\\Uninstall.exe"},
        {"%Word%\\Redadirediv.dotm", "C:\\AD\\Microsoft\\Word\\STARTUP\\Redadirediv.dotm"},
        {"%Startup%\\Redadirediv.dotm", "C:\\AD\\Microsoft\\Word\\STARTUP\\Redadirediv.dotm"},
        {"%WinDir%\\System32\\regsvr32.exe", "C:\\WIN\\System32\\regsvr32.exe"},
        {"%UserProfile%\\Documents", "C:\\UP\\Documents"},
        {"%Unknown%\\x %temp%", "%Unknown%\\x %temp%"},
        {"no placeholder", "no placeholder"},
        {"%AppData", "%AppData"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dlg.ExpandPathVars(c.path), c.expected) << c.path;
}

TEST_F(ExpandTest, WordsOwnFoldersOnceTheChecksFoundThem) {
    dlg.TemplatesDir = "C:\\Word\\Templates";
    dlg.StartupDir = "C:\\Word\\Startup";
    // Found folders take the place of the fallbacks for %Templates% and %Startup%, while %Word%
    // stays built from the AppData folder.
    EXPECT_EQ(dlg.ExpandPathVars("%Templates%\\a"), "C:\\Word\\Templates\\a");
    EXPECT_EQ(dlg.ExpandPathVars("%Startup%\\a"), "C:\\Word\\Startup\\a");
    EXPECT_EQ(dlg.ExpandPathVars("%Word%\\a"), "C:\\AD\\Microsoft\\Word\\STARTUP\\a");
}

TEST_F(ExpandTest, AnEmptyFolderRemovesItsPlaceholder) {
    dlg.ProgramFilesDir = "";
    // An empty folder replaces its placeholder with nothing, leaving the backslash after it:
    // "\Veridane".
    EXPECT_EQ(dlg.ExpandPathVars("%ProgramFiles%\\Veridane"), "\\Veridane");
}

TEST_F(ExpandTest, LaterPlaceholdersAreSearchedInEarlierResults) {
    // AppData comes first, so what it brings in is searched by the windir placeholder ...
    dlg.AppDataDir = "D:\\%windir%";
    EXPECT_EQ(dlg.ExpandPathVars("%AppData%\\x"), "D:\\C:\\WIN\\x");
    // ... while the AppData placeholder brought in by a later one stays.
    dlg.AppDataDir = "C:\\AD";
    dlg.WinDir = "%AppData%";
    EXPECT_EQ(dlg.ExpandPathVars("%windir%\\x"), "%AppData%\\x");
    // The fallback templates folder is built from the AppData folder itself.
    dlg.AppDataDir = "%UserProfile%\\AD";
    // %Templates% gives AppData plus \Microsoft\Templates, and the %UserProfile% that brings in is
    // replaced later, giving C:\UP\AD\Microsoft\Templates.
    EXPECT_EQ(dlg.ExpandPathVars("%Templates%"), "C:\\UP\\AD\\Microsoft\\Templates");
}

TEST_F(ExpandTest, PlaceholdersAreReplacedInTheirFixedOrder) {
    // Each folder brings in the placeholder that comes next in the order, so a chain only
    // unrolls completely when the placeholders are replaced in exactly that order.
    dlg.AppDataDir = "a%Templates%";
    dlg.TemplatesDir = "t%Program Files%";
    dlg.ProgramFilesDir = "p%Desktop%";
    dlg.DesktopDir = "d%ExeFolder%";
    // AppData gives "a%Templates%", then "at%Program Files%", "atp%Desktop%", "atpd%ExeFolder%",
    // and finally "atpd" plus the program's folder.
    EXPECT_EQ(dlg.ExpandPathVars("%AppData%"), "atpd" + exeFolder);

    dlg.AppDataDir = "w%Startup%";
    dlg.StartupDir = "s%windir%";
    dlg.WinDir = "v%UserProfile%";
    dlg.UserProfileDir = "u";
    // %Word% gives "w%Startup%\Microsoft\Word\STARTUP"; Startup then brings in %windir%, which
    // brings in %UserProfile%, which becomes "u": "wsvu\Microsoft\Word\STARTUP".
    EXPECT_EQ(dlg.ExpandPathVars("%Word%"), "wsvu\\Microsoft\\Word\\STARTUP");
    // ProgramFiles is replaced before Desktop, giving "%DesktopFolder%|p%Desktop%"; both Desktop
    // forms then become "d%ExeFolder%", and ExeFolder comes last.
    EXPECT_EQ(dlg.ExpandPathVars("%DesktopFolder%|%ProgramFiles%"), "d" + exeFolder + "|pd" + exeFolder);
}

}  // namespace

// The setup's environment checks against the real registry of the Wine prefix (32-bit view)
// and real processes: Windows and Word bitness, Word running, Word and .NET versions, and
// Word's user folders.
//
// KIT_SHARED_REGISTRY: writes machine-wide Office, .NET and App Paths keys.
#include "frmMainSetup.h"
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "Registry.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Machine-wide Office key below which the version probe looks for "<n>.0\Word" subkeys; the
// fixture deletes it before and after every test, so each test starts without any Office entry.
const char kOffice[] = "SOFTWARE\\Microsoft\\Office";
// Root of the NDP subkeys whose names GetDotNetVersion probes; the cases below create children
// such as "NDP\v4" or "NDP\v3.5" beneath it.
const char kNetSetup[] = "Software\\Microsoft\\NET Framework Setup";
// In the .NET table this key on its own makes GetDotNetVersion report 1.0; it lies below
// .NETFramework, which the fixture deletes as a whole.
const char kNetPolicy[] = "Software\\Microsoft\\.NETFramework\\Policy\\v1.0\\3705";
// App Paths entry whose "Path" value names the folder where GetWordBits looks for Winword.exe.
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
// Registry key names ignore case, so this is the same path as kOffice; only the HKEY_CURRENT_USER
// root it is used with differs, and the user's folder settings are read below it.
const char kUserOffice[] = "Software\\Microsoft\\Office";

// Each helper builds its own Registry on the given root, so no key opened by one call stays open
// into the next.
bool KeyExists(HKEY root, const std::string& key) {
    Registry reg(root);
    return reg.KeyExists(key);
}

// Only existing keys are deleted, so the setup and cleanup loops can run over keys that were never
// created without failing.
void DeleteKey(HKEY root, const std::string& key) {
    Registry reg(root);
    if (reg.KeyExists(key)) reg.DeleteKey(key);
}

// Opening with the create flag makes the key and any missing parents; a refusal throws, so the
// test stops instead of probing a registry that lacks the key.
void CreateKey(HKEY root, const std::string& key) {
    Registry reg(root);
    if (!reg.OpenKey(key, true)) throw std::runtime_error("cannot create " + key);
}

// Creates the key if needed and writes one string value; a key that cannot be opened throws, as in
// CreateKey.
void WriteString(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    Registry reg(root);
    if (!reg.OpenKey(key, true)) throw std::runtime_error("cannot create " + key);
    reg.WriteString(name, value);
}

// A minimal i386 executable image: headers and one code section holding "ret".
std::string MinimalI386Exe() {
    // Headers fill the first 0x200 bytes and the single code section fills the next 0x200, so the
    // image is 2 * 0x200 = 1024 bytes, zero-filled except for the fields set below.
    const DWORD fileAlignment = 0x200;
    std::string image(2 * fileAlignment, '\0');
    // The DOS header sits at offset 0, and e_lfanew = sizeof(IMAGE_DOS_HEADER) puts the NT headers
    // straight after it with no DOS stub in between.
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(&image[0]);
    dos->e_magic = IMAGE_DOS_SIGNATURE;
    dos->e_lfanew = sizeof(IMAGE_DOS_HEADER);
    // The 32-bit header layout together with the I386 machine type is what the bitness check has
    // to report as 32-bit, as the expected "SCS_32BIT_BINARY" log line shows.
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(&image[dos->e_lfanew]);
    nt->Signature = IMAGE_NT_SIGNATURE;
    nt->FileHeader.Machine = IMAGE_FILE_MACHINE_I386;
    nt->FileHeader.NumberOfSections = 1;
    // SizeOfOptionalHeader has to match the struct, because the section table is found right after
    // the optional header, which is where the section pointer below is also placed.
    nt->FileHeader.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER32);
    nt->FileHeader.Characteristics = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_32BIT_MACHINE;
    IMAGE_OPTIONAL_HEADER32& opt = nt->OptionalHeader;
    opt.Magic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    opt.SizeOfCode = fileAlignment;
    // The entry point and code base are at RVA 0x1000, the first page after the headers given
    // SectionAlignment 0x1000; SizeOfImage 0x2000 covers that header page plus one section page.
    opt.AddressOfEntryPoint = 0x1000;
    opt.BaseOfCode = 0x1000;
    opt.ImageBase = 0x400000;
    opt.SectionAlignment = 0x1000;
    opt.FileAlignment = fileAlignment;
    opt.MajorOperatingSystemVersion = 4;
    opt.MajorSubsystemVersion = 4;
    opt.SizeOfImage = 0x2000;
    opt.SizeOfHeaders = fileAlignment;
    opt.Subsystem = IMAGE_SUBSYSTEM_WINDOWS_GUI;
    opt.SizeOfStackReserve = 0x100000;
    opt.SizeOfStackCommit = 0x1000;
    opt.SizeOfHeapReserve = 0x100000;
    opt.SizeOfHeapCommit = 0x1000;
    // All 16 data directories are counted, so the optional header keeps its full struct size, and
    // every directory stays zero, meaning the image has no imports.
    opt.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    // The section header starts right after the optional header, whose sizeof already includes the
    // data directory array.
    auto* section = reinterpret_cast<IMAGE_SECTION_HEADER*>(reinterpret_cast<char*>(&opt) + sizeof(opt));
    // Five bytes are copied; the remaining bytes of the 8-byte name stay zero from the string's
    // initial fill.
    std::memcpy(section->Name, ".text", 5);
    // Only one byte of the section is meaningful, while its raw data is padded to a full
    // 0x200-byte file block.
    section->Misc.VirtualSize = 1;
    section->VirtualAddress = 0x1000;
    section->SizeOfRawData = fileAlignment;
    section->PointerToRawData = fileAlignment;
    section->Characteristics = IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_READ;
    // Byte 0x200 is the start of the section's raw data, which is mapped at RVA 0x1000, the entry
    // point.
    image[fileAlignment] = '\xC3';
    return image;
}

// Each test gets a fresh scratch folder, message box recorder and setup dialog, and the registry
// keys listed in Keys() are cleared around it.
class ChecksTest : public ::testing::Test {
protected:
    ChecksTest() {
        ReportLogError = true;
        // The log goes into the scratch folder, so Log() returns only the lines written during
        // this test.
        dlg.LogFile = dir.File("VeridanSetup.log");
        dlg.MessagesFile = dir.File("English_Messages.txt");  // missing: the built-in texts
        // Loads the texts after MessagesFile is set, so GetMsg(n) gives the built-in texts that
        // the message tests compare against.
        dlg.LoadMessages();
        // These keys exist in no fresh prefix; leftovers of an interrupted run are removed.
        for (const Key& key : Keys()) DeleteKey(key.root, key.path);
    }
    // Removes the same keys again, so the machine-wide entries a test wrote are not seen by later
    // tests that share the registry.
    ~ChecksTest() override {
        for (const Key& key : Keys()) DeleteKey(key.root, key.path);
    }

    // A root and a path pointing at a string literal or file-level constant, so the entries
    // returned by Keys() never dangle.
    struct Key {
        HKEY root;
        const char* path;
    };
    // Deleting ".NETFramework" as a whole also removes kNetPolicy below it; the same list serves
    // the cleanup and the check that the probes write nothing.
    static std::vector<Key> Keys() {
        return {{HKEY_LOCAL_MACHINE, kOffice},
                {HKEY_LOCAL_MACHINE, kNetSetup},
                {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\.NETFramework"},
                {HKEY_LOCAL_MACHINE, kAppPaths},
                {HKEY_CURRENT_USER, kUserOffice}};
    }

    // Re-reads the log file on every call, so loops that delete the file between cases compare
    // only the lines of the current case.
    Lines Log() const { return LogTexts(dlg.LogFile); }
    // Gives an empty string when the log has no lines or does not exist.
    std::string LastLog() const {
        Lines lines = Log();
        return lines.empty() ? std::string() : lines.back();
    }

    // Constructed first, so the folder exists when the constructor body points LogFile and
    // MessagesFile into it.
    ScratchDir dir;
    // Records the boxes the dialog shows and returns the answers queued with QueueAnswer.
    MessageBoxRecorder boxes;
    // Declared last, so it is built after dir and boxes and destroyed before them.
    TMainSetupDlg dlg;
};

// ---- Windows and Word bitness -------------------------------------------------------

// The 64-bit build runs only on 64-bit Windows; the 32-bit build finds the bitness of the
// Windows it runs on, which the processor architecture that Windows reports tells apart.
TEST_F(ChecksTest, WindowsBitsOfEachBuild) {
    // The 64-bit build expects 64 without asking; the 32-bit build compares with WindowsBits()
    // from the test support. The log must hold exactly one line.
    const int expected = kBuildBits == 64 ? 64 : WindowsBits();
    EXPECT_EQ(dlg.GetWindowsBits(), expected);
    EXPECT_EQ(Log(), Lines{"Windows Bits: " + std::to_string(expected) + " bit"});
}

TEST_F(ChecksTest, On32BitWindowsWordIsAssumed32BitWithoutLookingAtAppPaths) {
    const std::string word = dir.File("Winword.exe");
    // A real program is put in the folder App Paths names, so the single "Assuming" log line
    // proves App Paths was not read at all on 32-bit Windows.
    ASSERT_TRUE(CopyFileA(FixturePath("waiter.exe").c_str(), word.c_str(), FALSE));
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path());
    dlg.WindowsBits = 32;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    EXPECT_EQ(Log(), Lines{"MSWord Bits: Assuming 32 bit"});
}

// Word's bitness is that of its program file, whatever the setup's own: the Word stand-ins
// of both bitnesses, in both builds.
TEST_F(ChecksTest, AppPathsPointingAt64BitWordGives64) {
    const std::string word = dir.File("Winword.exe");
    ASSERT_TRUE(CopyFileA(FixturePath("winword.exe", 64).c_str(), word.c_str(), FALSE));
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path() + "\\");  // one trailing "\" goes
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 64);
    EXPECT_EQ(Log(), (Lines{"Winword.exe found at: " + word, "Winword: (SCS_64BIT_BINARY) 64 bit"}));

    // DetectWordBits repeats the finding and stores it in WordBits, returning true.
    EXPECT_TRUE(dlg.DetectWordBits());
    EXPECT_EQ(dlg.WordBits, 64);
}

TEST_F(ChecksTest, AppPathsPointingAt32BitWordStandInGives32) {
    const std::string word = dir.File("Winword.exe");
    ASSERT_TRUE(CopyFileA(FixturePath("winword.exe", 32).c_str(), word.c_str(), FALSE));
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path());
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    EXPECT_EQ(Log(), (Lines{"Winword.exe found at: " + word, "Winword: (SCS_32BIT_BINARY) 32 bit"}));

    // WordBits is first set to the opposite value, so reading 32 afterwards proves that
    // DetectWordBits overwrote it.
    dlg.WordBits = 64;
    EXPECT_TRUE(dlg.DetectWordBits());
    EXPECT_EQ(dlg.WordBits, 32);
}

TEST_F(ChecksTest, AppPathsPointingAt32BitWordGives32) {
    const std::string word = dir.File("Winword.exe");
    // Built in memory rather than copied from a fixture: the smallest image that the inspection
    // reports as a 32-bit binary.
    WriteFileBytes(word, MinimalI386Exe());
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path());
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    EXPECT_EQ(Log(), (Lines{"Winword.exe found at: " + word, "Winword: (SCS_32BIT_BINARY) 32 bit"}));
}

TEST_F(ChecksTest, AFileThatIsNoProgramFailsTheInspection) {
    const std::string word = dir.File("Winword.exe");
    // A text file under the right name makes the inspection fail; the failure is logged and the
    // result falls back to 32.
    WriteFileBytes(word, "This is a document, not a program.\r\n");
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path());
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    EXPECT_EQ(Log(), (Lines{"Winword.exe found at: " + word, "Fail inspecting winword.exe: " + word}));
}

TEST_F(ChecksTest, WithoutAppPathsEntryTheBareNameIsTried) {
    dlg.WindowsBits = 64;
    // The fallback tries the bare name relative to the current folder, so a Winword.exe there
    // would be found and the expected log would not match.
    ASSERT_FALSE(FileExists("Winword.exe")) << "the current folder holds a Winword.exe";
    EXPECT_EQ(dlg.GetWordBits(), 32);
    // First the missing registry value is logged with its full key and value name, then the failed
    // try of the bare name.
    EXPECT_EQ(Log(), (Lines{"Winword not found in Registry: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\"
                            "CurrentVersion\\App Paths\\Winword.exe\\Path",
                            "Winword.exe not found: Winword.exe"}));
}

TEST_F(ChecksTest, AnEntryWithoutPathValueCountsAsMissing) {
    // The name "" writes the key's default value; it holds a full path, yet only a value named
    // "Path" counts.
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "", dir.File("Winword.exe"));
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    // rfind with position 0 only matches at the very start, so only the line's prefix is checked,
    // not the whole text.
    EXPECT_EQ(Log().front().rfind("Winword not found in Registry: ", 0), 0u);
}

TEST_F(ChecksTest, AnAppPathsFolderWithoutWordGives32) {
    // With a Path value present but no program in that folder, only one line is logged: the bare
    // name is not tried afterwards.
    WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", dir.Path());
    dlg.WindowsBits = 64;
    EXPECT_EQ(dlg.GetWordBits(), 32);
    EXPECT_EQ(Log(), Lines{"Winword.exe not found: " + dir.File("Winword.exe")});
}

TEST_F(ChecksTest, APathValueThatIsNoStringRaises) {
    Registry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kAppPaths, true));
    // An integer Path value makes the string read fail; GetWordBits lets the exception out instead
    // of falling back to 32.
    reg.WriteInteger("Path", 1);
    dlg.WindowsBits = 64;
    EXPECT_THROW(dlg.GetWordBits(), std::exception);
}

// The welcome document is opened in the Word found here, so only a Winword.exe that App
// Paths names is kept, by its full path; one in the current folder is no finding.
TEST_F(ChecksTest, OnlyAWordThatAppPathsNamesIsKeptByItsFullPath) {
    const std::string word = dir.File("Winword.exe");
    ASSERT_TRUE(CopyFileA(FixturePath("waiter.exe").c_str(), word.c_str(), FALSE));
    // Cases 2 and 3 reach no Winword.exe through App Paths; case 4 has one, but 32-bit Windows
    // never looks. In every case but the first, WordExePath must end up empty.
    const struct {
        const char* name;
        int windowsBits;
        std::string appPathsFolder;   // empty: no App Paths entry
        std::string kept;
    } cases[] = {
        {"App Paths names it", 64, dir.Path(), word},
        {"App Paths names a folder without it", 64, dir.File("elsewhere"), ""},
        {"only the current folder holds it", 64, "", ""},
        {"32-bit Windows", 32, dir.Path(), ""},
    };
    // With the scratch folder as the current folder, the bare name Winword.exe does resolve to the
    // copy, so case 3 shows that a copy found this way is still not kept.
    kittest::CurrentFolder inTheFolder(dir.Path());
    for (const auto& c : cases) {
        // Clears the previous case's entry first, because a case with an empty folder writes no
        // entry at all.
        DeleteKey(HKEY_LOCAL_MACHINE, kAppPaths);
        if (!c.appPathsFolder.empty()) WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", c.appPathsFolder);
        dlg.WindowsBits = c.windowsBits;
        // The "left over" text proves that each call overwrites WordExePath, including with an
        // empty string.
        dlg.WordExePath = "left over";
        dlg.GetWordBits();
        EXPECT_EQ(dlg.WordExePath, c.kept) << c.name;
    }
}

// ---- Word version ---------------------------------------------------------------------

std::string WordKey(const std::string& version) { return std::string(kOffice) + "\\" + version + "\\Word"; }

TEST_F(ChecksTest, WordVersionProbe) {
    // Worked cases: 16.0 and 15.0 give 16; 99.0 and 17.0 give 99 labelled "2016+"; 16.0 with 99.0
    // still gives 16; 13.0, 100.0 or a "16.0" key without Word give 0. With no version key, a
    // 64-bit Word gives 14 "2010+", while a bare Office\Word gives 14 for 64-bit and 0 "Office
    // Basic" for 32-bit.
    const struct {
        std::vector<std::string> keys;  // below SOFTWARE\Microsoft\Office
        int wordBits;
        int version;
        std::string label;
    } cases[] = {
        {{"16.0\\Word", "15.0\\Word"}, 32, 16, "2016"},
        {{"15.0\\Word"}, 32, 15, "2013"},
        {{"14.0\\Word"}, 64, 14, "2010"},
        {{"12.0\\Word"}, 32, 12, "2007"},
        {{"11.0\\Word"}, 32, 11, "2003"},
        {{"10.0\\Word"}, 32, 10, "2002"},
        {{"9.0\\Word"}, 32, 9, "97"},
        {{"8.0\\Word"}, 32, 8, "95"},
        {{"13.0\\Word"}, 32, 0, ""},
        {{"17.0\\Word"}, 32, 17, "2016+"},
        {{"99.0\\Word", "17.0\\Word"}, 32, 99, "2016+"},
        {{"16.0\\Word", "99.0\\Word"}, 32, 16, "2016"},
        {{"100.0\\Word"}, 32, 0, ""},
        {{"16.0"}, 32, 0, ""},
        {{}, 64, 14, "2010+"},
        {{"Word"}, 64, 14, "2010+"},
        {{"Word"}, 32, 0, "Office Basic"},
        {{}, 32, 0, ""},
    };
    for (const auto& c : cases) {
        // Office keys and log are reset for every case, so each case's single log line is compared
        // on its own.
        DeleteKey(HKEY_LOCAL_MACHINE, kOffice);
        DeleteFileA(dlg.LogFile.c_str());
        std::string keys;
        for (const std::string& key : c.keys) {
            CreateKey(HKEY_LOCAL_MACHINE, std::string(kOffice) + "\\" + key);
            // The list of keys is used as the failure message, naming the case that broke.
            keys += key + " ";
        }
        dlg.WordBits = c.wordBits;
        // Starting from "stale" proves that GetWordVersion also overwrites the label for the cases
        // that expect an empty one.
        std::string label = "stale";
        EXPECT_EQ(dlg.GetWordVersion(label), c.version) << keys;
        EXPECT_EQ(label, c.label) << keys;
        // The number is always logged, even 0; an empty label is shown as "Version not
        // identified".
        const std::string shown = c.label.empty() ? "Version not identified" : c.label;
        EXPECT_EQ(Log(), Lines{"Word Version: " + std::to_string(c.version) + " - " + shown}) << keys;
    }
}

TEST_F(ChecksTest, OnlyTheOfficeWordKeyAsksMessage4) {
    // A bare Office\Word key with a 32-bit Word gives version 0, "Office Basic", which
    // CheckWordVersion treats as no Word and asks message 4 about.
    CreateKey(HKEY_LOCAL_MACHINE, std::string(kOffice) + "\\Word");
    dlg.WordBits = 32;
    boxes.QueueAnswer(mrNo);
    EXPECT_FALSE(dlg.CheckWordVersion());
    // The version found is stored in WordVersion even when the check fails.
    EXPECT_EQ(dlg.WordVersion, 0);
    EXPECT_EQ(Log(), (Lines{"Word Version: 0 - Office Basic", "Word not installed - message (4) showed to user"}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, dlg.GetMsg(4));
    EXPECT_EQ(boxes.Boxes()[0].type, MsgDlgType::Confirmation);
    EXPECT_EQ(boxes.Boxes()[0].buttons, MsgDlgButtons::YesNo);
    EXPECT_EQ(boxes.Boxes()[0].title, "Confirm");

    // Answering Yes to the same question lets the check pass; the log of this second call is not
    // compared.
    boxes.QueueAnswer(mrYes);
    EXPECT_TRUE(dlg.CheckWordVersion());
}

TEST_F(ChecksTest, WordVersionBoundsAreInclusive) {
    // A bound of 0 means no bound, and both bounds include their own value: 15 passes 15..15. With
    // min 17 and max 15, version 16 is reported against Min, so the minimum is tested first; 17
    // above max 16 is labelled "2016+".
    const struct {
        const char* key;
        int minVer;
        int maxVer;
        const char* asked;  // nullptr: no question
        const char* label;
    } cases[] = {
        {"14.0", 14, 0, nullptr, "2010"}, {"12.0", 14, 0, "Min", "2007"},   {"16.0", 0, 15, "Max", "2016"},
        {"15.0", 0, 15, nullptr, "2013"}, {"15.0", 15, 15, nullptr, "2013"}, {"16.0", 0, 0, nullptr, "2016"},
        {"8.0", -1, 0, nullptr, "95"},    {"16.0", 17, 15, "Min", "2016"},  {"17.0", 0, 16, "Max", "2016+"},
    };
    for (const auto& c : cases) {
        DeleteKey(HKEY_LOCAL_MACHINE, kOffice);
        DeleteFileA(dlg.LogFile.c_str());
        CreateKey(HKEY_LOCAL_MACHINE, WordKey(c.key));
        // Both bounds are set in every case, so nothing from the previous case carries over.
        dlg.MinWordVer = c.minVer;
        dlg.MaxWordVer = c.maxVer;
        // A recorder per case that answers No, so its Boxes() holds only this case's question.
        MessageBoxRecorder recorder;
        recorder.QueueAnswer(mrNo);
        bool passed = dlg.CheckWordVersion();
        Lines log = Log();
        // Without a question the check passes and logs only the version line.
        if (!c.asked) {
            EXPECT_TRUE(passed) << c.key;
            EXPECT_EQ(log.size(), 1u) << c.key;
            EXPECT_TRUE(recorder.Boxes().empty()) << c.key;
            continue;
        }
        // Answering No fails the check; the second log line names the bound that was crossed and
        // the version's label.
        EXPECT_FALSE(passed) << c.key;
        ASSERT_EQ(log.size(), 2u) << c.key;
        EXPECT_EQ(log[1], std::string("Old Word version (") + c.asked + ") - message (5) showed to user: " + c.label);
        ASSERT_EQ(recorder.Boxes().size(), 1u) << c.key;
        EXPECT_EQ(recorder.Boxes()[0].buttons, MsgDlgButtons::YesNo);
        EXPECT_EQ(recorder.Boxes()[0].type, MsgDlgType::Confirmation);
    }
}

TEST_F(ChecksTest, Message5NamesTheVersionFound) {
    // Version 12 is under the minimum of 14, so message 5 is shown with the label 2007 put into
    // its text, and a Yes answer lets the check pass.
    CreateKey(HKEY_LOCAL_MACHINE, WordKey("12.0"));
    dlg.MinWordVer = 14;
    boxes.QueueAnswer(mrYes);
    EXPECT_TRUE(dlg.CheckWordVersion());
    EXPECT_EQ(dlg.WordVersion, 12);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Setup has detected on this computer Word version which is not supported by VERIDANE\r"
              "The version is: 2007 \rIf you are using a different version press 'YES' to Continue");
}

TEST_F(ChecksTest, TheVersionPlaceholderIsReplacedWithItsExactCaseOnly) {
    // Messages 1 to 4 are empty and message 5 holds the placeholder twice in exact case and once
    // with a capital V.
    WriteFileBytes(dlg.MessagesFile, "Messages\r\n1;\r\n2;\r\n3;\r\n4;\r\n5;{version}, {Version} and {version}\r\n");
    // The fixture's list is freed and the pointer cleared before LoadMessages runs again, so the
    // texts come only from the file just written.
    delete dlg.MessageList;
    dlg.MessageList = nullptr;
    dlg.LoadMessages();
    CreateKey(HKEY_LOCAL_MACHINE, WordKey("17.0"));
    // Version 17 is above the maximum 16, so message 5 is shown with the label "2016+" in place of
    // each exact "{version}".
    dlg.MaxWordVer = 16;
    EXPECT_TRUE(dlg.CheckWordVersion());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "2016+, {Version} and 2016+");
}

// ---- .NET Framework -------------------------------------------------------------------

TEST_F(ChecksTest, DotNetKeysInTheirOrder) {
    // The trailing backslash lets each case append a bare subkey name.
    const std::string ndp = std::string(kNetSetup) + "\\NDP\\";
    // Keys are tried in a fixed order and the first present one wins: v4 and v3.5 give 4,
    // v2.0.50727 with the policy key gives 2. "v4\Full" creates v4 as its parent, so it also gives
    // 4; names that only look close, such as v4.5 or v2.0, give 0.
    const struct {
        std::vector<std::string> keys;
        double version;
        const char* logged;
    } cases[] = {
        {{ndp + "v4", ndp + "v3.5"}, 4.0, "4"},
        {{ndp + "v4\\Full"}, 4.0, "4"},
        {{ndp + "v3.5", ndp + "v2.0.50727"}, 3.5, "3.5"},
        {{ndp + "v3.0"}, 3.0, "3"},
        {{ndp + "v2.0.50727", kNetPolicy}, 2.0, "2"},
        {{ndp + "v1.1.4322"}, 1.1, "1.1"},
        {{kNetPolicy}, 1.0, "1"},
        {{ndp + "v4.5", ndp + "v2.0"}, 0.0, "0"},
        {{}, 0.0, "0"},
    };
    for (const auto& c : cases) {
        // Both .NET roots and the log are cleared per case, so only that case's keys and line are
        // present.
        DeleteKey(HKEY_LOCAL_MACHINE, kNetSetup);
        DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\.NETFramework");
        DeleteFileA(dlg.LogFile.c_str());
        for (const std::string& key : c.keys) CreateKey(HKEY_LOCAL_MACHINE, key);
        EXPECT_EQ(dlg.GetDotNetVersion(), c.version) << c.logged;
        // With a minimum of 0 the check passes whatever was found, so only the logged version text
        // is compared.
        dlg.MinDotNetVer = 0;
        EXPECT_TRUE(dlg.CheckDotNetVersion());
        // The version is logged in its shortest form: 4.0 becomes "4" and 3.0 becomes "3".
        EXPECT_EQ(Log(), Lines{std::string(".Net Version: ") + c.logged});
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ChecksTest, DotNetBelowTheMinimumShowsMessage6) {
    CreateKey(HKEY_LOCAL_MACHINE, std::string(kNetSetup) + "\\NDP\\v4");
    const struct {
        double minimum;
        bool passes;
    } cases[] = {{0, true}, {2.0, true}, {4.0, true}, {4.5, false}};
    for (const auto& c : cases) {
        DeleteFileA(dlg.LogFile.c_str());
        MessageBoxRecorder recorder;
        dlg.MinDotNetVer = c.minimum;
        EXPECT_EQ(dlg.CheckDotNetVersion(), c.passes) << c.minimum;
        if (c.passes) {
            EXPECT_EQ(Log(), Lines{".Net Version: 4"});
            EXPECT_TRUE(recorder.Boxes().empty());
            continue;
        }
        const std::string text = "Setup can't be completed because .Net FrameWork 4 is not installed on this computer.";
        EXPECT_EQ(Log(), (Lines{".Net Version: 4", "ErrorDlg(6): " + text}));
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].type, MsgDlgType::Error);
        EXPECT_EQ(recorder.Boxes()[0].text, text);
    }
}

TEST_F(ChecksTest, NoDotNetFailsAnyMinimum) {
    dlg.MinDotNetVer = 2.0;
    // With none of the .NET keys present the version is 0, below any positive minimum.
    EXPECT_FALSE(dlg.CheckDotNetVersion());
    EXPECT_EQ(Log().front(), ".Net Version: 0");
}

// ---- Word running ---------------------------------------------------------------------

// A running stand-in for Word, stopped when the object goes.
class RunningWord {
public:
    // The copy is named winword.exe, so the running process carries the image name that
    // CheckWordClosed looks for.
    explicit RunningWord(const std::string& folder) : exe_(folder + "\\winword.exe") {
        if (!CopyFileA(FixturePath("waiter.exe").c_str(), exe_.c_str(), FALSE))
            throw std::runtime_error("cannot copy the stand-in");
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        // The path is quoted in case it holds spaces; CreateProcessA may write into the command
        // line buffer, so a writable string is passed.
        std::string commandLine = "\"" + exe_ + "\"";
        if (!CreateProcessA(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            throw std::runtime_error("cannot start the stand-in");
        // Polls for the ".ready" file beside the program for up to 400 * 25 ms = 10 s and goes on
        // without it when the time runs out.
        for (int i = 0; i < 400 && !PathExists(exe_ + ".ready"); ++i) Sleep(25);
    }
    // Stops the process first, then closes both handles returned by CreateProcessA.
    ~RunningWord() { Stop(); CloseHandle(pi_.hThread); CloseHandle(pi_.hProcess); }
    // Can be called more than once: a process that has already ended returns at once, otherwise it
    // is terminated and waited for up to 10 s so the next search no longer finds it.
    void Stop() {
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0) return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 10000);
    }

private:
    std::string exe_;
    // Zeroed, so the handles are null until CreateProcessA fills them.
    PROCESS_INFORMATION pi_ = {};
};

TEST_F(ChecksTest, WordNotRunningPassesAtOnce) {
    // With no Word process the check passes at once, logs one line and asks nothing.
    EXPECT_TRUE(dlg.CheckWordClosed());
    EXPECT_EQ(Log(), Lines{"winword.exe not found in processes"});
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ChecksTest, Message2IsAskedAgainAfterRetryUntilWordIsClosed) {
    RunningWord word(dir.Path());
    int asked = 0;
    std::vector<std::string> texts;
    // Replaces the recorder for this test; every question is answered Retry, and on the third one
    // Word is stopped before answering, so the fourth search finds nothing.
    SetMessageDlgHook([&](const std::string&, const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
        EXPECT_EQ(type, MsgDlgType::Confirmation);
        EXPECT_EQ(buttons, MsgDlgButtons::AbortRetry);
        texts.push_back(text);
        if (++asked == 3) word.Stop();  // the user closes Word, then presses Retry
        return static_cast<int>(mrRetry);
    });
    bool passed = dlg.CheckWordClosed();
    // The hook is removed right after the call, so boxes shown later go to the recorder again.
    SetMessageDlgHook(nullptr);

    EXPECT_TRUE(passed);
    EXPECT_EQ(texts, Lines(3, dlg.GetMsg(2)));
    const std::string found = "winword.exe found in processes, message showed to user (2)";
    // Three searches found Word and each showed message 2; the fourth found none and passed.
    EXPECT_EQ(Log(), (Lines{found, found, found, "winword.exe not found in processes"}));
}

TEST_F(ChecksTest, AbortWhileWordRunsGivesFalse) {
    RunningWord word(dir.Path());
    // The first question is answered Retry while Word is still running, so it is asked a second
    // time, and Abort then fails the check.
    boxes.QueueAnswer(mrRetry);
    boxes.QueueAnswer(mrAbort);
    EXPECT_FALSE(dlg.CheckWordClosed());
    const std::string found = "winword.exe found in processes, message showed to user (2)";
    EXPECT_EQ(Log(), (Lines{found, found, "User Aborted Setup in Word opened form"}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "To continue setup you must close Microsoft Word\rPlease ensure you have closed any running instances "
              "of Microsoft Word/Microsoft Mail before selecting \"Retry\".");
}

// A running Word of either bitness is seen by the setup of either bitness. The 32-bit setup
// cannot read a 64-bit Word's module list and sees it by its image name.
void ExpectRunningWordAskedToClose(TMainSetupDlg& dlg, int wordBits) {
    // A folder of its own, since this helper has no fixture; the copy has the requested bitness
    // and the name the search looks for.
    ScratchDir folder;
    const std::string exe = folder.File("winword.exe");
    ASSERT_TRUE(CopyFileA(FixturePath("winword.exe", wordBits).c_str(), exe.c_str(), FALSE));
    kittest::RunningWaiter word(exe);
    ASSERT_TRUE(word.Started());
    MessageBoxRecorder recorder;
    // Abort at the first question, so exactly one box and two log lines are expected.
    recorder.QueueAnswer(mrAbort);
    EXPECT_FALSE(dlg.CheckWordClosed());
    // Read straight from the dialog's log file, as this function has no fixture Log().
    EXPECT_EQ(LogTexts(dlg.LogFile), (Lines{"winword.exe found in processes, message showed to user (2)",
                                            "User Aborted Setup in Word opened form"}));
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, dlg.GetMsg(2));
}

TEST_F(ChecksTest, Running64BitWordIsAskedToClose) {
    KIT_SKIP_UNLESS_RUNS(64);
    ExpectRunningWordAskedToClose(dlg, 64);
}

TEST_F(ChecksTest, Running32BitWordIsAskedToClose) {
    KIT_SKIP_UNLESS_RUNS(32);
    ExpectRunningWordAskedToClose(dlg, 32);
}

// A Word whose module list cannot be read (the 64-bit Word seen from the 32-bit setup) is
// still a running Word.
TEST_F(ChecksTest, WordWhoseModulesCannotBeReadIsSeen) {
    std::string exe = dir.File("winword.exe");
    kittest::CopyFixture("waiter.exe", exe);
    kittest::SuspendedProgram word(exe);
    ASSERT_TRUE(word.Started());
    boxes.QueueAnswer(mrAbort);
    EXPECT_FALSE(dlg.CheckWordClosed());
    EXPECT_EQ(Log(), (Lines{"winword.exe found in processes, message showed to user (2)",
                            "User Aborted Setup in Word opened form"}));
}

// ---- Word's user folders --------------------------------------------------------------

void WriteExpandString(const std::string& key, const std::string& name, const std::string& value) {
    // Written through the raw API because the value must have the REG_EXPAND_SZ type;
    // KEY_WOW64_32KEY selects the 32-bit view.
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The size includes the terminating NUL that string values are stored with.
    RegSetValueExA(handle, name.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

TEST_F(ChecksTest, FolderReadsStripOneBackslashAndKeepExpandableValues) {
    dlg.WordVersion = 16;
    // The value ends in two backslashes; only one is removed, leaving "C:\Templates\".
    WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\16.0\\Common\\General", "UserTemplates",
                "C:\\Templates\\\\");
    // Expandable data is stored, yet the read keeps %APPDATA% literally and only strips the final
    // backslash.
    WriteExpandString("Software\\Microsoft\\Office\\16.0\\Word\\Options", "STARTUP-PATH",
                      "%APPDATA%\\Microsoft\\Word\\STARTUP\\");
    dlg.SetTemplatesAndStatupFolder();
    dlg.SetStartupFolder();
    EXPECT_EQ(dlg.TemplatesDir, "C:\\Templates\\");
    EXPECT_EQ(dlg.StartupDir, "%APPDATA%\\Microsoft\\Word\\STARTUP");
    EXPECT_EQ(Log(), (Lines{"Templates location found in Registry: C:\\Templates\\",
                            "Startup location found in Registry: %APPDATA%\\Microsoft\\Word\\STARTUP"}));
}

TEST_F(ChecksTest, FolderKeysOfTheVersionFound) {
    // Only the keys of the version found count; version 0 looks under "0.0".
    WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\16.0\\Common\\General", "UserTemplates", "C:\\T16");
    WriteString(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\16.0\\Word\\Options", "STARTUP-PATH", "C:\\S16");
    // Neither 14 nor 0 matches the 16.0 keys, and the stale texts prove that both fields are
    // cleared when nothing is found.
    for (int version : {14, 0}) {
        DeleteFileA(dlg.LogFile.c_str());
        dlg.WordVersion = version;
        dlg.TemplatesDir = "stale";
        dlg.StartupDir = "stale";
        dlg.SetTemplatesAndStatupFolder();
        dlg.SetStartupFolder();
        EXPECT_EQ(dlg.TemplatesDir, "");
        EXPECT_EQ(dlg.StartupDir, "");
        EXPECT_EQ(Log(), (Lines{"Templates location not found in Registry", "Startup location not found in Registry"}));
    }
}

TEST_F(ChecksTest, AKeyWithoutTheValueLogsAnEmptyFolder) {
    dlg.WordVersion = 15;
    // The keys exist but hold no values; this counts as found and logs an empty folder rather than
    // the "not found" line.
    CreateKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\15.0\\Common\\General");
    CreateKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\15.0\\Word\\Options");
    dlg.SetTemplatesAndStatupFolder();
    dlg.SetStartupFolder();
    EXPECT_EQ(dlg.TemplatesDir, "");
    EXPECT_EQ(dlg.StartupDir, "");
    EXPECT_EQ(Log(), (Lines{"Templates location found in Registry: ", "Startup location found in Registry: "}));
}

TEST_F(ChecksTest, AValueThatIsNoStringIsCaughtAndLogged) {
    dlg.WordVersion = 16;
    {
        Registry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Office\\16.0\\Common\\General", true));
        reg.WriteInteger("UserTemplates", 7);
        ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Office\\16.0\\Word\\Options", true));
        reg.WriteInteger("STARTUP-PATH", 7);
    }
    // Each method catches the wrong value type itself, logs it with its own name and leaves its
    // field empty, so the second method still runs.
    dlg.TemplatesDir = "stale";
    dlg.SetTemplatesAndStatupFolder();
    dlg.SetStartupFolder();
    EXPECT_EQ(dlg.TemplatesDir, "");
    EXPECT_EQ(dlg.StartupDir, "");
    EXPECT_EQ(Log(), (Lines{"Exception in TMainSetupDlg.SetTemplatesAndStatupFolder(): Invalid data type for "
                            "'UserTemplates'",
                            "Exception in TMainSetupDlg.SetStartupFolder(): Invalid data type for 'STARTUP-PATH'"}));
}

TEST_F(ChecksTest, TheChecksWriteNothingToTheRegistry) {
    // Runs every probe against the empty prefix, then checks that none of the fixture's keys came
    // into being.
    dlg.WindowsBits = 64;
    dlg.WordBits = 32;
    dlg.GetWordBits();
    std::string label;
    dlg.GetWordVersion(label);
    dlg.GetDotNetVersion();
    // Version 16 makes the folder reads look under the 16.0 keys of the current user, which must
    // not be created by reading.
    dlg.WordVersion = 16;
    dlg.SetTemplatesAndStatupFolder();
    dlg.SetStartupFolder();
    for (const Key& key : Keys()) EXPECT_FALSE(KeyExists(key.root, key.path)) << key.path;
}

}  // namespace

// Environment variables, special folders, the 32-bit-on-64-bit test, shortcuts and the
// drive report, on the test's Wine prefix; the report's formatting on volumes of any kind.
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "Exception.h"
#include "SysUtils.h"
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <cctype>
#include <functional>
#include <thread>

using kittest::CopyFixture;
using kittest::RecorderRuns;
using kittest::WaitForFile;

namespace {

// Copies the list into a vector so that EXPECT_EQ can compare a whole report at once and print
// both sides when they differ.
std::vector<std::string> Lines(const StringList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

// Formats into a fresh list, so the result holds this report's lines only; FormatDriveInfo appends
// to whatever the list already holds.
std::vector<std::string> Report(const DriveData& data) {
    StringList list;
    FormatDriveInfo(data, list);
    return Lines(list);
}

// How a call ended: it returned, or it raised an Exception with that message.
struct CallOutcome {
    // Set only after the call has come back without throwing.
    bool returned = false;
    // The Exception's message, or empty when the call returned.
    std::string raised;
};

// Makes the call on a thread of its own, which has no COM, so that no shell link object can
// be created there.
CallOutcome CallWithoutCom(const std::function<void()>& call) {
    // Shared by reference with the thread, which fills it in.
    CallOutcome outcome;
    std::thread thread([&] {
        try {
            call();
            outcome.returned = true;
        } catch (const Exception& e) {
            outcome.raised = e.Message();
        }
    });
    // The join must come before the return: the thread writes into the local outcome, so returning
    // earlier would read it while it is being written and leave the thread pointing at a dead
    // local.
    thread.join();
    return outcome;
}

// The expected size lines are built with this, so they match whatever separator the running locale
// gives.
std::string Sep() {
    return std::string(1, DecimalSeparator());
}

// In the order the report prints them. The tests index it: 0 is the case-preserving line, 2 the
// Unicode line, 3 the ACL line and 5 the compressed-volume line.
const std::vector<std::string> kFlagLines = {
    "...preserves case with file names", "...supports case sensitive file names",
    "...stores Unicodes as on disk",     "...preserves and enforces ACLs",
    "...supports file-based compression", "...resides on a compressed volume",
};

// Indexed by drive-type value, so DRIVE_FIXED (3) picks "Fixed Disk".
const std::vector<std::string> kDriveTypeLines = {
    "Unable to Determine", "Does not exist", "Removable Drive (Floppy)", "Fixed Disk",
    "Remote or Network Drive", "CD-ROM Drive", "RAM Drive",
};

// A full volume that each test changes one field of. Its sizes give 8 * 512 * 1000 = 4,096,000
// bytes total ("4.10 MB") and 2,048,000 free ("2.05 MB"), 0x1234 prints as 4660, and a component
// length of 255 brings the long-name line.
DriveData SampleVolume() {
    DriveData data;
    data.root = "C:\\";
    data.volumeName = "SYSTEM";
    data.serial = 0x1234;
    data.maxComponentLength = 255;
    data.flags = 0;
    data.fileSystem = "NTFS";
    data.driveType = DRIVE_FIXED;
    data.sectorsPerCluster = 8;
    data.bytesPerSector = 512;
    data.totalClusters = 1000;
    data.freeClusters = 500;
    return data;
}

// The lines between the first line and the first empty line: flag and long-name lines.
std::vector<std::string> FlagPart(const std::vector<std::string>& report) {
    std::vector<std::string> part;
    // Starts at 1 to skip the "Drive Info:" header. With no flags and no long-name line, report[1]
    // is already empty and the part is empty.
    for (size_t i = 1; i < report.size() && !report[i].empty(); ++i) part.push_back(report[i]);
    return part;
}

// True for label, digits, separator, exactly two digits, then " MB". For "Total: 12,34 MB" the
// number is "12,34 MB", which becomes "12,34" once the unit is cut, with the separator at index 5
// - 3 = 2.
bool IsSizeLine(const std::string& line, const std::string& label) {
    if (line.compare(0, label.size(), label) != 0) return false;
    std::string number = line.substr(label.size());
    const std::string unit = " MB";
    // Needs at least one digit before the separator: "0,00 MB" is the shortest at 7 characters,
    // that is unit.size() + 4.
    if (number.size() < unit.size() + 4 || number.compare(number.size() - 3, 3, unit) != 0) return false;
    number.resize(number.size() - unit.size());
    // Three from the end leaves exactly two digits after the separator.
    size_t sep = number.size() - 3;
    if (number[sep] != DecimalSeparator()) return false;
    for (size_t i = 0; i < number.size(); ++i) {
        if (i != sep && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
    }
    return true;
}

// Reads a shortcut back through the shell's link object.
struct LinkContents {
    // Each field stays empty when its read fails, so a mismatch shows up in the test's EXPECT
    // rather than here.
    std::string path;
    std::string workingFolder;
    std::string arguments;
};

// Creates the shell's link object, loads the file through its IPersistFile interface and reads
// three fields. CoCreateInstance needs COM on the calling thread; if creation or loading fails,
// all fields come back empty.
LinkContents ReadLink(const std::string& linkFile) {
    LinkContents contents;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return contents;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Widens byte by byte, which gives the same path only for ASCII characters.
        std::wstring wide(linkFile.begin(), linkFile.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH] = {};
            WIN32_FIND_DATAA find = {};
            // SLGP_RAWPATH returns the path as stored, without expanding environment strings, so
            // it can be compared with the target text as given.
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, &find, SLGP_RAWPATH))) contents.path = text;
            // Cleared so that each read starts from an empty buffer.
            text[0] = '\0';
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) contents.workingFolder = text;
            text[0] = '\0';
            if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) contents.arguments = text;
        }
        // Released in the reverse order of acquisition: the persist interface first, then the
        // link.
        file->Release();
    }
    link->Release();
    return contents;
}

}  // namespace

// ---- GetEnvVar -------------------------------------------------------------------------

TEST(GetEnvVar, NamesWithoutRegardToCase) {
    // The test's Wine prefix puts the system root at this lowercase path.
    EXPECT_EQ(GetEnvVar("SystemRoot"), "C:\\windows");
    EXPECT_EQ(GetEnvVar("systemroot"), GetEnvVar("SystemRoot"));
    EXPECT_EQ(GetEnvVar("SYSTEMROOT"), GetEnvVar("SystemRoot"));
    EXPECT_EQ(GetEnvVar("AppData"), GetEnvVar("APPDATA"));
    EXPECT_FALSE(GetEnvVar("AppData").empty());
}

TEST(GetEnvVar, UnsetOrEmptyVariableGivesEmptyText) {
    // The process id keeps the name unique, so the variable cannot already exist or clash with
    // another test process.
    std::string name = "KIT_TEST_UNSET_" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(GetEnvVar(name), "");
    // A variable set to empty text reads the same as an unset one; GetEnvVar cannot tell them
    // apart.
    SetEnvironmentVariableA(name.c_str(), "");
    EXPECT_EQ(GetEnvVar(name), "");
    // Passing nullptr deletes the variable, leaving the environment as the test found it.
    SetEnvironmentVariableA(name.c_str(), nullptr);
}

TEST(GetEnvVar, LongValuesComeBackWhole) {
    std::string name = "KIT_TEST_LONG_" + std::to_string(GetCurrentProcessId());
    // 5003 characters; the trailing "end" shows that the tail was not cut off.
    std::string value(5000, 'x');
    value += "end";
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    EXPECT_EQ(GetEnvVar(name), value);
    // A short value after a long one must not bring back any leftover characters.
    SetEnvironmentVariableA(name.c_str(), "v");
    EXPECT_EQ(GetEnvVar(name), "v");
    SetEnvironmentVariableA(name.c_str(), nullptr);
}

// ---- GetSpecialFolderPath and IsWow64 ---------------------------------------------------

TEST(GetSpecialFolderPath, FoldersOfThePrefix) {
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false),
              "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, false), GetEnvVar("UserProfile") + "\\Desktop");
}

// The shell gives a 32-bit program on 64-bit Windows the folder of 32-bit programs.
TEST(GetSpecialFolderPath, ProgramFilesOfTheProgramsBitness) {
    // The expected folder depends on both the build's bitness and the system's.
    const bool x86OnX64 = kBuildBits == 32 && WindowsBits() == 64;
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROGRAM_FILES, false),
              x86OnX64 ? "C:\\Program Files (x86)" : "C:\\Program Files");
}

TEST(GetSpecialFolderPath, FolderTheShellCannotGiveIsEmpty) {
    // A folder the shell cannot resolve gives empty text, not an exception.
    EXPECT_EQ(GetSpecialFolderPath(0xFF, false), "");
}

// True only for the 32-bit build on 64-bit Windows.
TEST(IsWow64, TrueOnlyForA32BitProgramOn64BitWindows) {
    // On failure the message shows both bitnesses.
    EXPECT_EQ(IsWow64(), kBuildBits == 32 && WindowsBits() == 64)
        << kBuildBits << "-bit build on " << WindowsBits() << "-bit Windows";
}

// ---- CreateShortcut --------------------------------------------------------------------

TEST(CreateShortcut, LinkPointsAtTargetAndStartsInItsFolder) {
    ScratchDir dir;
    std::string appFolder = dir.File("App");
    CreateDirectoryA(appFolder.c_str(), nullptr);
    std::string target = appFolder + "\\tool.exe";
    // A real program as target, so opening the link later starts something that records its
    // arguments and its working folder.
    CopyFixture("recorder.exe", target);
    std::string links = dir.File("Start Menu");
    CreateDirectoryA(links.c_str(), nullptr);

    ASSERT_TRUE(CreateShortcut(target, links, "Tool.lnk", false));
    std::string linkFile = links + "\\Tool.lnk";
    ASSERT_TRUE(PathExists(linkFile));
    LinkContents contents = ReadLink(linkFile);
    EXPECT_EQ(contents.path, target);
    // The working folder is stored with a trailing backslash; the recorded folder at the end has
    // none.
    EXPECT_EQ(contents.workingFolder, appFolder + "\\");
    EXPECT_EQ(contents.arguments, "");

    // Opened through the shell, the link starts its target in the target's folder.
    std::string errorText;
    // An empty errorText means the shell accepted the open.
    ShellOpenFile(linkFile, "", errorText);
    EXPECT_EQ(errorText, "");
    // The shell starts the target without waiting for it, so the test polls for the file the
    // recorder writes.
    ASSERT_TRUE(WaitForFile(target + ".args.txt"));
    EXPECT_EQ(RecorderRuns(target).folders, std::vector<std::string>{appFolder});
}

TEST(CreateShortcut, MissingFolderGivesFalseAndCreatesNothing) {
    ScratchDir dir;
    std::string folder = dir.File("missing");
    // Neither the target nor the folder exists; the call must fail and must not create the folder.
    EXPECT_FALSE(CreateShortcut(dir.File("tool.exe"), folder, "Tool.lnk", false));
    EXPECT_FALSE(PathExists(folder));
    EXPECT_FALSE(PathExists(folder + "\\Tool.lnk"));
}

TEST(CreateShortcut, FolderIsCutTo259Characters) {
    ScratchDir dir;
    // The folder, padded with "\." steps to exactly 259 characters; what follows them would
    // name a folder that does not exist.
    std::string base = dir.File("links");
    // Each "\." adds 2 characters, so 259 minus the base length must be even. A base of 100
    // characters leaves 159, which is odd, so "links2" is used: 101 characters, then 79 steps.
    if ((259 - base.size()) % 2 != 0) base = dir.File("links2");
    CreateDirectoryA(base.c_str(), nullptr);
    std::string folder = base;
    while (folder.size() < 259) folder += "\\.";
    ASSERT_EQ(folder.size(), 259u);
    // Only the first 259 characters are used, so "missing" is dropped and the "\." steps resolve
    // to the base folder.
    EXPECT_TRUE(CreateShortcut(dir.File("tool.exe"), folder + "missing", "Cut.lnk", false));
    EXPECT_TRUE(PathExists(base + "\\Cut.lnk"));
}

TEST(CreateShortcut, LinkObjectThatCannotBeCreatedRaises) {
    ScratchDir dir;
    const CallOutcome outcome =
        CallWithoutCom([&] { CreateShortcut(dir.File("tool.exe"), dir.Path(), "Tool.lnk", false); });
    EXPECT_FALSE(outcome.returned);
    EXPECT_FALSE(outcome.raised.empty());
    // A failed creation leaves no file behind.
    EXPECT_FALSE(PathExists(dir.File("Tool.lnk")));
}

TEST(CreateShortcut, OnDesktopIgnoresTheFolder) {
    // A per-process name, deleted at the end, so the real desktop keeps no leftovers.
    std::string name = "KitTest" + std::to_string(GetCurrentProcessId()) + ".lnk";
    std::string desktopLink = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY, false) + "\\" + name;
    ScratchDir dir;
    // With the desktop flag set, the folder argument is ignored and never created.
    EXPECT_TRUE(CreateShortcut(dir.File("tool.exe"), dir.File("missing"), name, true));
    EXPECT_TRUE(PathExists(desktopLink));
    EXPECT_FALSE(PathExists(dir.File("missing")));
    DeleteFileA(desktopLink.c_str());
}

// ---- GetShortcutTarget -----------------------------------------------------------------

TEST(GetShortcutTarget, ReadsTheTargetOfAShortcutThatCreateShortcutMade) {
    ScratchDir dir;
    std::string present = dir.File("tool.exe");
    WriteFileBytes(present, "program");
    // One target that exists and one inside a missing folder: the link keeps the target path
    // either way.
    for (const std::string& target : {present, dir.File("missing\\Uninstall.exe")}) {
        // Deleted first so that each pass creates the link anew.
        DeleteFileA(dir.File("Tool.lnk").c_str());
        ASSERT_TRUE(CreateShortcut(target, dir.Path(), "Tool.lnk", false));
        // SameText ignores case, since the shell may return the path in a different case; on
        // failure the actual target is printed.
        EXPECT_TRUE(SameText(GetShortcutTarget(dir.File("Tool.lnk")), target)) << GetShortcutTarget(dir.File("Tool.lnk"));
    }
}

TEST(GetShortcutTarget, AFileThatIsNoShortcutGivesTheEmptyText) {
    ScratchDir dir;
    // A file with the link extension but not link content, a missing file and a folder all give
    // empty text.
    WriteFileBytes(dir.File("text.lnk"), "link");
    EXPECT_EQ(GetShortcutTarget(dir.File("text.lnk")), "");
    EXPECT_EQ(GetShortcutTarget(dir.File("missing.lnk")), "");
    EXPECT_EQ(GetShortcutTarget(dir.Path()), "");
}

TEST(GetShortcutTarget, LinkObjectThatCannotBeCreatedRaises) {
    ScratchDir dir;
    // Created on this thread, so the failure on the COM-less thread can only come from the link
    // object, not from a missing file.
    ASSERT_TRUE(CreateShortcut(dir.File("tool.exe"), dir.Path(), "Tool.lnk", false));
    const CallOutcome outcome = CallWithoutCom([&] { GetShortcutTarget(dir.File("Tool.lnk")); });
    EXPECT_FALSE(outcome.returned);
    EXPECT_FALSE(outcome.raised.empty());
}

// ---- Drive report ----------------------------------------------------------------------

TEST(FormatDriveInfo, WholeReportOfAVolume) {
    DriveData data = SampleVolume();
    // Three known flags; the length of 255 adds the long-name line after them.
    data.flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK | FILE_PERSISTENT_ACLS;
    const std::vector<std::string> expected = {
        "Drive Info: C:\\",
        "...preserves case with file names",
        "...stores Unicodes as on disk",
        "...preserves and enforces ACLs",
        "...supports long file names",
        "",
        "Vol-Name: SYSTEM",
        "Vol-Name Ser: 4660",
        "File-System: NTFS",
        "",
        "Fixed Disk",
        "",
        "Total: 4" + Sep() + "10 MB",
        "Free : 2" + Sep() + "05 MB",
    };
    // The sizes round 4,096,000 bytes to 4.10 and 2,048,000 to 2.05 millions of bytes.
    EXPECT_EQ(Report(data), expected);
}

TEST(FormatDriveInfo, AppendsWithoutClearing) {
    StringList list;
    list.Add("before");
    // Earlier lines stay in front of the report.
    FormatDriveInfo(SampleVolume(), list);
    ASSERT_GT(list.Count(), 1);
    EXPECT_EQ(list[0], "before");
    EXPECT_EQ(list[1], "Drive Info: C:\\");
}

TEST(FormatDriveInfo, FlagLinesInTableOrder) {
    struct FlagCase {
        DWORD flags;
        std::vector<std::string> lines;
    };
    const DWORD rowsOneToFive = FILE_FILE_COMPRESSION | FILE_PERSISTENT_ACLS | FILE_UNICODE_ON_DISK |
                                FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES;
    const std::vector<FlagCase> cases = {
        {0, {}},
        {rowsOneToFive, {kFlagLines[0], kFlagLines[1], kFlagLines[2], kFlagLines[3], kFlagLines[4]}},
        {rowsOneToFive | FILE_VOLUME_IS_COMPRESSED, kFlagLines},
        {FILE_VOLUME_IS_COMPRESSED, {kFlagLines[5]}},
        {FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES, {kFlagLines[0], kFlagLines[1]}},
        // Flags the report does not know add nothing.
        {FILE_NAMED_STREAMS | FILE_SUPPORTS_OBJECT_IDS | FILE_READ_ONLY_VOLUME | 0x20, {}},
    };
    for (const FlagCase& c : cases) {
        DriveData data = SampleVolume();
        data.flags = c.flags;
        // A length of 8 keeps the long-name line out, so the flag part holds flag lines only.
        data.maxComponentLength = 8;
        EXPECT_EQ(FlagPart(Report(data)), c.lines) << std::hex << c.flags;
    }
}

TEST(FormatDriveInfo, LongNamesFromNineCharacters) {
    // The long-name line appears from a component length of 9: 8 gives none, 9 gives one.
    const std::vector<std::pair<DWORD, bool>> cases = {{0, false}, {8, false}, {9, true}, {12, true}, {255, true}};
    for (const auto& c : cases) {
        DriveData data = SampleVolume();
        data.flags = FILE_CASE_PRESERVED_NAMES;
        data.maxComponentLength = c.first;
        std::vector<std::string> expected = {kFlagLines[0]};
        if (c.second) expected.push_back("...supports long file names");
        EXPECT_EQ(FlagPart(Report(data)), expected) << c.first;
    }
}

TEST(FormatDriveInfo, SerialAsUnsignedDecimal) {
    // Printed as unsigned: 0x80000000 gives 2147483648, not a negative number.
    const std::vector<std::pair<DWORD, std::string>> cases = {
        {0, "0"}, {0x1234, "4660"}, {0x7FFFFFFF, "2147483647"}, {0x80000000, "2147483648"},
        {0xC0DE1234, "3235779124"}, {0xFFFFFFFF, "4294967295"}};
    for (const auto& c : cases) {
        DriveData data = SampleVolume();
        data.serial = c.first;
        // Index 4: the header, the long-name line, the empty line, then the volume name, so the
        // serial is the fifth line.
        EXPECT_EQ(Report(data)[4], "Vol-Name Ser: " + c.second);
    }
}

TEST(FormatDriveInfo, DriveTypeLines) {
    for (UINT type = 0; type < kDriveTypeLines.size(); ++type) {
        DriveData data = SampleVolume();
        data.driveType = type;
        std::vector<std::string> report = Report(data);
        // 11 lines: the header, the long-name line, an empty line, name, serial, file system, an
        // empty line, the type, an empty line, total and free.
        ASSERT_EQ(report.size(), 11u) << type;
        EXPECT_EQ(report[6], "") << type;
        EXPECT_EQ(report[7], kDriveTypeLines[type]) << type;
        EXPECT_EQ(report[8], "") << type;
    }
    // An unknown type adds no line; the empty line after it stays.
    for (UINT type : {7u, 100u, 0xFFFFFFFFu}) {
        DriveData data = SampleVolume();
        data.driveType = type;
        std::vector<std::string> report = Report(data);
        // One line fewer, so the empty line that follows the type moves up to index 7, and the
        // total follows at 8.
        ASSERT_EQ(report.size(), 10u) << type;
        EXPECT_EQ(report[6], "") << type;
        EXPECT_EQ(report[7], "") << type;
        EXPECT_EQ(report[8].substr(0, 7), "Total: ") << type;
    }
}

// The size is sectors per cluster times bytes per sector times clusters, in millions of bytes with
// two decimals. 4999 bytes give 0.004999, which is shown as 0,00, while 5000 give 0.005, which
// rounds up to 0,01. 8 * 4096 * 0xFFFFFFFF = 140,737,488,322,560 bytes gives 140737488,32.
TEST(FormatDriveInfo, SizesInMillionsOfBytesWithTwoDecimals) {
    struct SizeCase {
        DWORD sectorsPerCluster, bytesPerSector, clusters;
        std::string megabytes;   // "," stands for the decimal separator
    };
    const std::vector<SizeCase> cases = {
        {0, 0, 0, "0,00"},
        {1, 1, 4999, "0,00"},
        {1, 1, 5000, "0,01"},
        {1, 1, 1000000, "1,00"},
        {1, 1, 1234565000, "1234,57"},
        {1, 1, 1234564999, "1234,56"},
        // Above 4 GiB: the products are taken in 64 bits.
        {1, 1000, 5000000, "5000,00"},
        {8, 512, 1220704, "5000,00"},
        {8, 4096, 0xFFFFFFFF, "140737488,32"},
        {128, 4096, 0xFFFFFFFF, "2251799813,16"},
    };
    for (const SizeCase& c : cases) {
        DriveData data = SampleVolume();
        data.sectorsPerCluster = c.sectorsPerCluster;
        data.bytesPerSector = c.bytesPerSector;
        data.totalClusters = c.clusters;
        data.freeClusters = c.clusters;
        std::string number = c.megabytes;
        // Puts the locale's separator where the case wrote ','.
        number[number.find(',')] = DecimalSeparator();
        std::vector<std::string> report = Report(data);
        // The size lines are always the last two, whatever precedes them.
        EXPECT_EQ(report[report.size() - 2], "Total: " + number + " MB");
        EXPECT_EQ(report[report.size() - 1], "Free : " + number + " MB");
    }
}

TEST(FormatDriveInfo, FailedQueriesStillGiveEveryFixedLine) {
    // Only the root and the type are set. The expected lines show the rest as empty names, serial
    // 0 and zero sizes, with no flag or long-name lines.
    DriveData data;
    data.root = "Q:\\";
    data.driveType = DRIVE_NO_ROOT_DIR;
    const std::vector<std::string> expected = {
        "Drive Info: Q:\\", "", "Vol-Name: ", "Vol-Name Ser: 0", "File-System: ", "", "Does not exist", "",
        "Total: 0" + Sep() + "00 MB", "Free : 0" + Sep() + "00 MB",
    };
    EXPECT_EQ(Report(data), expected);
}

TEST(GetDriveInfo, ReportOfThePrefixSystemDrive) {
    StringList list;
    GetDriveInfo("C:\\", list);
    std::vector<std::string> report = Lines(list);
    // Ten is the report's length without any flag lines.
    ASSERT_GE(report.size(), 10u);
    EXPECT_EQ(report[0], "Drive Info: C:\\");

    // Flag lines: known ones, in table order, then the long-name line (Wine's C: has them).
    std::vector<std::string> flagPart = FlagPart(report);
    ASSERT_FALSE(flagPart.empty());
    EXPECT_EQ(flagPart.back(), "...supports long file names");
    size_t next = 0;
    for (size_t i = 0; i + 1 < flagPart.size(); ++i) {
        size_t found = next;
        while (found < kFlagLines.size() && kFlagLines[found] != flagPart[i]) ++found;
        ASSERT_LT(found, kFlagLines.size()) << "unknown or out of order: " << flagPart[i];
        next = found + 1;
    }

    // The index of the empty line that ends the flag part.
    size_t i = 1 + flagPart.size();
    // Nine fixed lines follow the flag part.
    ASSERT_EQ(report.size(), i + 9);
    EXPECT_EQ(report[i], "");
    EXPECT_EQ(report[i + 1].substr(0, 10), "Vol-Name: ");
    // Offset 14 is the length of "Vol-Name Ser: ".
    std::string serial = report[i + 2].substr(14);
    EXPECT_EQ(report[i + 2].substr(0, 14), "Vol-Name Ser: ");
    EXPECT_FALSE(serial.empty());
    EXPECT_EQ(serial.find_first_not_of("0123456789"), std::string::npos) << serial;
    EXPECT_EQ(report[i + 3].substr(0, 13), "File-System: ");
    EXPECT_GT(report[i + 3].size(), 13u);
    EXPECT_EQ(report[i + 4], "");
    EXPECT_EQ(report[i + 5], "Fixed Disk");
    EXPECT_EQ(report[i + 6], "");
    EXPECT_TRUE(IsSizeLine(report[i + 7], "Total: ")) << report[i + 7];
    EXPECT_TRUE(IsSizeLine(report[i + 8], "Free : ")) << report[i + 8];
    // A real drive must report a nonzero total.
    EXPECT_NE(report[i + 7], "Total: 0" + Sep() + "00 MB");
}

TEST(GetDriveInfo, DriveThatDoesNotExist) {
    // Bit 0 of the mask is A, so this skips used letters from Q up to Y.
    DWORD drives = GetLogicalDrives();
    char letter = 'Q';
    while (letter <= 'Y' && (drives & (1u << (letter - 'A')))) ++letter;
    // Fails if every letter from Q to Y is in use.
    ASSERT_LE(letter, 'Y');
    std::string root = std::string(1, letter) + ":\\";
    StringList list;
    GetDriveInfo(root, list);
    // A drive that does not exist is reported with empty and zero values, not raised as an error,
    // and matches FormatDriveInfo's output for failed queries.
    const std::vector<std::string> expected = {
        "Drive Info: " + root, "", "Vol-Name: ", "Vol-Name Ser: 0", "File-System: ", "", "Does not exist", "",
        "Total: 0" + Sep() + "00 MB", "Free : 0" + Sep() + "00 MB",
    };
    EXPECT_EQ(Lines(list), expected);
}

// The file-command interpreter of the setup window: every command word, the silent switch,
// the arguments, the log lines and the flag; the installation of the files with its two
// fall-back copies.
#include "LibraryTestHelpers.h"
#include "frmMainSetup.h"
#include "MyLib.h"
#include "OtherDriveLetter.h"
#include "SmallFileSystem.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Tests the setup dialog's file-command interpreter and its install step against three outcomes:
// the exact log lines, the FileCommandsFlag and the files left on disk. The fixture makes scratch
// unzip, AppData and install folders and points the dialog at them. Entries are written with
// placeholders that Folders::Fill expands; Expected builds the header and the echo line of each
// command, so a case states only what follows them. A table of Case records drives one
// parameterized test, and separate tests cover destinations in the way, full disks, held files,
// long paths, started programs and relative folders. InstallFilesTest checks the two fall-back
// copies InstallFiles makes after the commands, and when a command line or a FolderName that is
// not plain holds them back.
const char kUnknownCommand[] =
    "  Unknown File Command (copy, overwrite, delete, rename, fileexists, folderexists, exec, execandwait): ";

// "{U}" stands for the unzip folder, "{A}" for the AppData folder, "{I}" for the install
// folder and "{S}" for the scratch folder of the test.
struct Folders {
    // The scratch folder comes from the test's ScratchDir; unzip and appdata lie directly inside
    // it, and install lies inside appdata, so "%AppData%\" plus the FolderName in an entry names
    // the install folder itself.
    std::string scratch, unzip, appData, install;
    std::string Fill(const std::string& text) const {
        std::string result = ReplaceAll(text, "{U}", unzip);
        result = ReplaceAll(result, "{A}", appData);
        result = ReplaceAll(result, "{I}", install);
        return ReplaceAll(result, "{S}", scratch);
    }
};

// Each test gets a fresh dialog whose log, unzip, AppData and install paths all lie below its own
// scratch folder, so runs never touch real user folders.
class FileCommandsTest : public ::testing::Test {
protected:
    // The folders are made before the dialog fields are set, because copy and overwrite lines
    // target AppData and expect it to be there. The results of CreateDirectoryA are not checked.
    FileCommandsTest() {
        ReportLogError = true;
        folders.scratch = dir.Path();
        folders.unzip = dir.File("unzip");
        folders.appData = dir.File("appdata");
        // The last part of the path matches the FolderName set below, so dlg.InstallDir and
        // "%AppData%\\" plus the FolderName lead to the same place.
        folders.install = folders.appData + "\\Veridane";
        CreateDirectoryA(folders.unzip.c_str(), nullptr);
        CreateDirectoryA(folders.appData.c_str(), nullptr);
        CreateDirectoryA(folders.install.c_str(), nullptr);
        // The log sits in the scratch root, outside every folder the commands change. Tests that
        // run more than once and compare the log delete it first, because Run does not clear it.
        dlg.LogFile = dir.File("VeridanSetup.log");
        dlg.UnZipFolder = folders.unzip;
        dlg.AppDataDir = folders.appData;
        dlg.InstallDir = folders.install;
        dlg.FolderName = "Veridane";
        // An empty list of its own, so SetFilesInst and InstallFiles have a FilesInst to read even
        // when a test adds nothing.
        dlg.FilesInst = new StringList;
    }

    // Writes a file below the scratch folder ("{U}\\a.txt"), creating its folders.
    void Put(const std::string& path, const std::string& bytes) {
        std::string full = folders.Fill(path);
        // ExtractFilePath keeps only the folder part, so writing "{A}\\x\\inside.txt" also makes
        // "x". Tests use this to put a folder where a file is expected.
        ForceDirectories(ExtractFilePath(full));
        WriteFileBytes(full, bytes);
    }

    // Fills each entry, runs it as the section "FilesInst" and returns the whole log as lines,
    // including any text left from earlier runs.
    std::vector<std::string> Run(const std::vector<std::string>& entries) {
        StringList list;
        for (const std::string& entry : entries) list.Add(folders.Fill(entry));
        dlg.ExecuteFileCommands(list, "FilesInst");
        return LogTexts(dlg.LogFile);
    }

    // The log a run gives: the header, then the lines given, where "#n" stands for the
    // command line of entry n.
    std::vector<std::string> Expected(const std::vector<std::string>& entries,
                                      const std::vector<std::string>& lines) {
        std::vector<std::string> result;
        // The count is the number of entries given, so two entries give "(2)". A line without a
        // key that is dropped on reading is not counted.
        result.push_back("Executing inifile [FilesInst] commands (" + std::to_string(entries.size()) + ")...");
        for (const std::string& line : lines) {
            // "#n" is taken by position, counted from one, not by the entry's key. The echo line
            // shows the entry's length after filling: "1=silent" gives "* Command(1, 8):
            // <1=silent>".
            if (!line.empty() && line[0] == '#') {
                int n = std::stoi(line.substr(1));
                std::string entry = folders.Fill(entries[n - 1]);
                result.push_back("* Command(" + std::to_string(n) + ", " + std::to_string(entry.size()) + "): <" +
                                 entry + ">");
            } else {
                // Other expected lines are filled too, so they can name folders with the same
                // placeholders as the entries.
                result.push_back(folders.Fill(line));
            }
        }
        return result;
    }

    // Declared before folders and dlg, so the scratch folder exists before they are built and
    // outlives the dialog when members are destroyed in reverse order.
    ScratchDir dir;
    Folders folders;
    TMainSetupDlg dlg;
};

// ---- The interpreter's cases, as sections and the exact log lines they give -----------

struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written before the run
    std::vector<std::string> entries;
    std::vector<std::string> log;                            // after the header line
    // The FileCommandsFlag value expected once the run has ended.
    bool flag;
    std::vector<std::pair<std::string, std::string>> after;  // path -> bytes, "<dir>" or "<none>"
};

// Read together, the cases fix these rules. "silent=1" and "silent=0" in the value switch the
// mode, in any case and with blanks around "=". A bare "silent", "silent=2" or a key named silent
// change nothing. A failure raises the flag unless silent mode is on, and a flag once raised
// stays. An unknown word or an exception ends the run. Unquoted arguments are read as empty paths,
// and text after the second quoted argument is ignored.
const Case kCases[] = {
    {"EmptySection", {}, {}, {}, false, {}},
    {"SilentAsKeyIsNoSwitch",
     {{"{A}\\keep.txt", "keep"}},
     {"silent=1", "2=delete \"%AppData%\\keep.txt\""},
     {"#1", std::string(kUnknownCommand) + "1", "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\keep.txt", "keep"}}},
    {"SilentInCapitalsWithBlanks",
     {},
     {"1=SILENT = 1", "2=copy \"missing.txt\" \"%AppData%\""},
     {"#1", "#2", "  File not found (Copy): {U}\\missing.txt", "  FileCommandsFlag not Raise because of Silent-Mode"},
     false,
     {}},
    {"SilentWithAnotherDigitChangesNothing",
     {},
     {"1=silent=2", "2=copy \"missing.txt\" \"%AppData%\""},
     {"#1", "#2", "  File not found (Copy): {U}\\missing.txt", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"BareSilentChangesNothing",
     {},
     {"1=silent", "2=copy \"missing.txt\" \"%AppData%\""},
     {"#1", "#2", "  File not found (Copy): {U}\\missing.txt", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"FlagRaisedBeforeSilentStaysRaised",
     {},
     {"1=copy \"one.txt\" \"%AppData%\"", "2=silent=1", "3=copy \"two.txt\" \"%AppData%\""},
     {"#1", "  File not found (Copy): {U}\\one.txt", "  FileCommandsFlag Raised", "#2", "#3",
      "  File not found (Copy): {U}\\two.txt", "  FileCommandsFlag not Raise because of Silent-Mode"},
     true,
     {}},
    {"SilentOffAgainRaises",
     {},
     {"1=silent=1", "2=copy \"one.txt\" \"%AppData%\"", "3=Silent = 0", "4=copy \"two.txt\" \"%AppData%\""},
     {"#1", "#2", "  File not found (Copy): {U}\\one.txt", "  FileCommandsFlag not Raise because of Silent-Mode",
      "#3", "#4", "  File not found (Copy): {U}\\two.txt", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"WordsInCapitals",
     {{"{U}\\a.txt", "new"}},
     {"1=COPY \"a.txt\" \"%AppData%\\Target\"", "2=FileExists \"%APPDATA%\\Target\\a.txt\""},
     {"#1", "  Creating folder: \"{A}\\Target\"", "  File Copied: {U}\\a.txt to {A}\\Target\\a.txt", "#2", "  => Yes"},
     false,
     {{"{A}\\Target\\a.txt", "new"}}},
    {"NothingNeedsToSeparateTheWord",
     {{"{U}\\a.txt", "new"}},
     {"1=copy\"a.txt\" \"%AppData%\""},
     {"#1", "  File Copied: {U}\\a.txt to {A}\\a.txt"},
     false,
     {{"{A}\\a.txt", "new"}}},
    {"CopyOntoAnExistingFileLeavesIt",
     {{"{U}\\a.txt", "new"}, {"{A}\\a.txt", "old"}},
     {"1=copy \"a.txt\" \"%AppData%\""},
     {"#1", "  Cannot Copy file: {U}\\a.txt - already exists in destination: {A}\\a.txt"},
     false,
     {{"{A}\\a.txt", "old"}}},
    {"OverwriteReplaces",
     {{"{U}\\a.txt", "new"}, {"{A}\\a.txt", "old"}},
     {"1=overwrite \"a.txt\" \"%AppData%\""},
     {"#1", "  File overwritten: {U}\\a.txt over {A}\\a.txt"},
     false,
     {{"{A}\\a.txt", "new"}}},
    {"OverwriteOfAMissingSource",
     {},
     {"1=overwrite \"a.txt\" \"%AppData%\""},
     {"#1", "  File not found (Overwrite): {U}\\a.txt", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"CopyOfAMissingSourceStillCreatesTheFolder",
     {},
     {"1=copy \"none.txt\" \"%AppData%\\New\\Deep\""},
     {"#1", "  Creating folder: \"{A}\\New\\Deep\"", "  File not found (Copy): {U}\\none.txt",
      "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\New\\Deep", "<dir>"}}},
    {"CopyOfASubPathCreatesOnlyTheTargetFolder",
     {{"{U}\\sub\\b.txt", "b"}},
     {"1=copy \"sub\\b.txt\" \"%AppData%\\T\""},
     {"#1", "  Creating folder: \"{A}\\T\"", "  Unable to Copy file: {U}\\sub\\b.txt to {A}\\T\\sub\\b.txt",
      "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\T", "<dir>"}, {"{A}\\T\\sub", "<none>"}}},
    {"CopyWithoutASecondArgumentEndsTheRun",
     {{"{U}\\a.txt", "new"}, {"{A}\\keep.txt", "keep"}},
     {"1=copy \"a.txt\"", "2=delete \"%AppData%\\keep.txt\""},
     {"#1", "  Creating folder: \"\"", "Exception in TMainSetupDlg.ExecuteFileCommands(): Unable to create directory",
      "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\keep.txt", "keep"}}},
    {"ExceptionInSilentModeRaisesNothing",
     {},
     {"1=silent=1", "2=overwrite \"a.txt\" \"%Desktop%\""},
     {"#1", "#2", "  Creating folder: \"\"", "Exception in TMainSetupDlg.ExecuteFileCommands(): Unable to create directory",
      "  FileCommandsFlag not Raise because of Silent-Mode"},
     false,
     {}},
    {"UnquotedDeleteHasAnEmptyPathAndNoFlag",
     {},
     {"1=delete gone.txt"},
     {"#1", "  File not found (Delete): "},
     false,
     {}},
    {"UnquotedExecHasAnEmptyPathAndRaises",
     {},
     {"1=exec prog.exe"},
     {"#1", "  File not found (Exec): ", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"ExistenceTests",
     {{"{A}\\Folder\\x.dat", "x"}},
     {"1=fileexists \"%AppData%\\Folder\"", "2=fileexists \"%AppData%\\Folder\\*.dat\"",
      "3=folderexists \"%AppData%\\Folder\\x.dat\"", "4=folderexists \"%AppData%\\Folder\"",
      "5=fileexists \"%AppData%\\Folder\\y.dat\""},
     {"#1", "  => No", "#2", "  => Yes", "#3", "  => No", "#4", "  => Yes", "#5", "  => No"},
     false,
     {}},
    // A mask names no one file to copy, but a file that matches it at the destination is there.
    {"CopyOfAMaskOntoAMatchingFile",
     {{"{U}\\a.dat", "new"}, {"{A}\\M\\a.dat", "old"}, {"{A}\\N\\keep.txt", "keep"}},
     {"1=copy \"*.dat\" \"%AppData%\\M\"", "2=copy \"*.dat\" \"%AppData%\\N\""},
     {"#1", "  Cannot Copy file: {U}\\*.dat - already exists in destination: {A}\\M\\*.dat", "#2",
      "  Unable to Copy file: {U}\\*.dat to {A}\\N\\*.dat", "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\M\\a.dat", "old"}, {"{A}\\N\\keep.txt", "keep"}}},
    {"RenameOntoAnExistingName",
     {{"{A}\\old.txt", "old"}, {"{A}\\new.txt", "new"}},
     {"1=rename \"%AppData%\\old.txt\" \"new.txt\""},
     {"#1", "  Cannot Rename file: {A}\\old.txt - already exists in destination: {A}\\new.txt"},
     false,
     {{"{A}\\old.txt", "old"}, {"{A}\\new.txt", "new"}}},
    {"Rename",
     {{"{A}\\old.txt", "old"}},
     {"1=rename \"%AppData%\\old.txt\" \"renamed.txt\""},
     {"#1", "  File renamed: {A}\\old.txt to {A}\\renamed.txt"},
     false,
     {{"{A}\\old.txt", "<none>"}, {"{A}\\renamed.txt", "old"}}},
    {"RenameOfAMissingFile",
     {},
     {"1=rename \"%AppData%\\none.txt\" \"renamed.txt\""},
     {"#1", "  File not found (Rename): {A}\\none.txt", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"RenameIntoAMissingFolderFails",
     {{"{A}\\old.txt", "old"}},
     {"1=rename \"%AppData%\\old.txt\" \"nodir\\new.txt\""},
     {"#1", "  Unable to rename file: {A}\\old.txt to {A}\\nodir\\new.txt", "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\old.txt", "old"}}},
    {"DeleteOfAMissingFileRaisesNothing",
     {{"{A}\\there.txt", "x"}},
     {"1=delete \"%AppData%\\none.txt\"", "2=delete \"%AppData%\\there.txt\""},
     {"#1", "  File not found (Delete): {A}\\none.txt", "#2", "  File deleted: {A}\\there.txt"},
     false,
     {{"{A}\\there.txt", "<none>"}}},
    {"MissingProgramsRaise",
     {},
     {"1=exec \"%AppData%\\none.exe\"", "2=execandwait \"%AppData%\\none.exe\""},
     {"#1", "  File not found (Exec): {A}\\none.exe", "  FileCommandsFlag Raised", "#2",
      "  File not found (ExecAndWait): {A}\\none.exe", "  FileCommandsFlag Raised"},
     true,
     {}},
    {"AnUnknownWordRaisesTheFlagAndStopsTheRun",
     {{"{A}\\there.txt", "x"}},
     {"1=cpoy \"Vrd.ini\" \"%AppData%\\X\"", "2=delete \"%AppData%\\there.txt\""},
     {"#1", std::string(kUnknownCommand) + "cpoy \"Vrd.ini\" \"%AppData%\\X\"", "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\there.txt", "x"}}},
    {"AnUnknownWordAfterAFailureStopsTheRun",
     {{"{A}\\there.txt", "x"}},
     {"1=copy \"one.txt\" \"%AppData%\"", "2=move \"a\" \"b\"", "3=delete \"%AppData%\\there.txt\""},
     {"#1", "  File not found (Copy): {U}\\one.txt", "  FileCommandsFlag Raised", "#2",
      std::string(kUnknownCommand) + "move \"a\" \"b\"", "  FileCommandsFlag Raised"},
     true,
     {{"{A}\\there.txt", "x"}}},
    {"AnUnknownWordInSilentModeRaisesNothing",
     {{"{A}\\there.txt", "x"}},
     {"1=silent=1", "2=move \"a\" \"b\"", "3=delete \"%AppData%\\there.txt\""},
     {"#1", "#2", std::string(kUnknownCommand) + "move \"a\" \"b\"",
      "  FileCommandsFlag not Raise because of Silent-Mode"},
     false,
     {{"{A}\\there.txt", "x"}}},
    {"TextAfterTheLastArgumentIsIgnored",
     {{"{U}\\a.txt", "new"}},
     {"1=copy \"a.txt\" \"%AppData%\" \"more\" text"},
     {"#1", "  File Copied: {U}\\a.txt to {A}\\a.txt"},
     false,
     {{"{A}\\a.txt", "new"}}},
};

// Runs the shared fixture once for each Case, with the case available through GetParam.
class FileCommandCases : public FileCommandsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FileCommandCases, LogFlagAndFiles) {
    const Case& c = GetParam();
    // Sources and things in the way are written before the run, so each case starts from just
    // these files.
    for (const auto& file : c.files) Put(file.first, file.second);

    // The whole log is compared, so a missing, extra or reordered line fails the case, and so does
    // any difference in the echoed lengths.
    EXPECT_EQ(Run(c.entries), Expected(c.entries, c.log));
    EXPECT_EQ(dlg.FileCommandsFlag, c.flag);

    for (const auto& expected : c.after) {
        std::string path = folders.Fill(expected.first);
        if (expected.second == "<dir>") {
            EXPECT_TRUE(DirectoryExists(path)) << path;
        } else if (expected.second == "<none>") {
            EXPECT_FALSE(PathExists(path)) << path;
        } else {
            EXPECT_EQ(ReadFileBytes(path), expected.second) << path;
        }
    }
}

// The test name comes from Case::name, so each name in kCases has to be unique and usable as a
// gtest name.
INSTANTIATE_TEST_SUITE_P(Sections, FileCommandCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Starts from the opposite values so that the empty run has to reset both: the flag cleared and
// CommandsNotSilent set.
TEST_F(FileCommandsTest, EachRunStartsWithSilentModeOffAndTheFlagClear) {
    dlg.FileCommandsFlag = true;
    dlg.CommandsNotSilent = false;
    Run({});
    EXPECT_FALSE(dlg.FileCommandsFlag);
    EXPECT_TRUE(dlg.CommandsNotSilent);

    // Silent mode set in one run must not carry into the next. The third run is not silent, so its
    // missing source raises the flag. The log is not compared here, so it is not deleted between
    // the runs.
    Run({"1=silent=1"});
    EXPECT_FALSE(dlg.CommandsNotSilent);
    Run({"1=copy \"missing.txt\" \"%AppData%\""});
    EXPECT_TRUE(dlg.FileCommandsFlag) << "a new run is no longer silent";
}

// Only the bracketed name in the header changes. With no entries the log is that single line, with
// count 0.
TEST_F(FileCommandsTest, TheSectionNameOnlyNamesTheRun) {
    StringList list;
    dlg.ExecuteFileCommands(list, "UpdateFiles");
    EXPECT_EQ(LogTexts(dlg.LogFile), std::vector<std::string>{"Executing inifile [UpdateFiles] commands (0)..."});
}

TEST_F(FileCommandsTest, UnwritableFilesFailWithTheirLines) {
    Put("{U}\\a.txt", "new");
    // Writing inside "a.txt" makes it a folder, so the overwrite has a folder in place of the file
    // it should replace.
    Put("{A}\\a.txt\\inside.txt", "a folder where the file should go");
    Put("{A}\\locked.txt", "locked");
    // Windows refuses to delete a file marked read-only, so the delete line has to fail and log
    // it.
    SetFileAttributesA(folders.Fill("{A}\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    std::vector<std::string> entries = {"1=overwrite \"a.txt\" \"%AppData%\"", "2=delete \"%AppData%\\locked.txt\""};

    EXPECT_EQ(Run(entries), Expected(entries, {"#1", "  Unable to overwrite file: {U}\\a.txt over {A}\\a.txt",
                                               "  FileCommandsFlag Raised", "#2",
                                               "  Unable to delete file: {A}\\locked.txt", "  FileCommandsFlag Raised"}));
    // After both failures, the folder and the read-only file are still where they were.
    EXPECT_TRUE(DirectoryExists(folders.Fill("{A}\\a.txt")));
    EXPECT_TRUE(PathExists(folders.Fill("{A}\\locked.txt")));
}

// ---- "copy" onto what is in the way ------------------------------------------------------

// A destination that is there, whatever its attributes, is left alone without a flag; a
// folder of the destination's name is no file, so the copy fails.
TEST_F(FileCommandsTest, CopyOntoWhatIsThereKeepsItsLines) {
    // One kind of obstacle at the destination: a file with the given attributes, or a folder of
    // the same name when folder is set.
    struct InTheWay {
        const char* name;
        DWORD attributes;   // of the file already there
        bool folder;
    };
    const InTheWay cases[] = {
        {"plain.txt", FILE_ATTRIBUTE_NORMAL, false},
        {"readonly.txt", FILE_ATTRIBUTE_READONLY, false},
        {"hidden.txt", FILE_ATTRIBUTE_HIDDEN, false},
        {"folder.txt", 0, true},
    };
    // Each case has its own file name, so the obstacles of earlier cases stay beside it without
    // getting in the way. The log is deleted before each run so only one run is compared.
    for (const InTheWay& c : cases) {
        const std::string name = c.name;
        Put("{U}\\" + name, "new");
        const std::string destination = folders.Fill("{A}\\" + name);
        // The attributes value is only used for a file; for the folder case it is 0 and never
        // applied.
        if (c.folder) {
            Put(destination + "\\inside.txt", "a folder where the file should go");
        } else {
            Put(destination, "old");
            // Set after writing, so the read-only file could still be written before the run.
            SetFileAttributesA(destination.c_str(), c.attributes);
        }
        DeleteFileA(dlg.LogFile.c_str());
        std::vector<std::string> entries = {"1=copy \"" + name + "\" \"%AppData%\""};

        std::vector<std::string> log = Run(entries);
        if (c.folder) {
            EXPECT_EQ(log, Expected(entries, {"#1", "  Unable to Copy file: {U}\\" + name + " to " + destination,
                                              "  FileCommandsFlag Raised"}));
            EXPECT_TRUE(dlg.FileCommandsFlag) << name;
            EXPECT_TRUE(DirectoryExists(destination)) << name;
            // The copy must not have replaced or emptied the folder in its way.
            EXPECT_EQ(ReadFileBytes(destination + "\\inside.txt"), "a folder where the file should go");
        } else {
            EXPECT_EQ(log, Expected(entries, {"#1", "  Cannot Copy file: {U}\\" + name +
                                                        " - already exists in destination: " + destination}));
            EXPECT_FALSE(dlg.FileCommandsFlag) << name;
            // Sets the file back to plain after the run; reading it does not need this.
            SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(ReadFileBytes(destination), "old") << name;
        }
    }
}

// A copy that runs out of room is a failure, and the part it wrote does not stay behind to
// pass for an installed file in a later run.
TEST_F(FileCommandsTest, CopyOntoAFullDiskFailsAndLeavesNothing) {
    SmallFileSystem small(64);
    // Without the mounted small file system the test is skipped, not failed, since a full disk
    // cannot be made otherwise.
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk copy is not tested here";
    // 300 KiB against a 64 KiB file system, so the copy cannot fit whatever the file system keeps
    // for itself.
    Put("{U}\\big.bin", std::string(300 * 1024, 'x'));
    const std::string destination = small.WindowsPath() + "\\big.bin";
    std::vector<std::string> entries = {"1=copy \"big.bin\" \"" + small.WindowsPath() + "\""};

    EXPECT_EQ(Run(entries), Expected(entries, {"#1", "  Unable to Copy file: {U}\\big.bin to " + destination,
                                               "  FileCommandsFlag Raised"}));
    EXPECT_TRUE(dlg.FileCommandsFlag);
    // A partial file left there would look like an installed one, so the path must be absent.
    EXPECT_FALSE(PathExists(destination)) << "the cut-off copy stayed";
}

// A source that another program holds open without sharing cannot be read. Onto a destination
// that is there, that is still the "already exists" case and no failure; without one the copy
// has failed.
TEST_F(FileCommandsTest, CopyOfASourceHeldOpenWithoutSharing) {
    Put("{U}\\held.txt", "new");
    const std::string source = folders.Fill("{U}\\held.txt");
    const std::string destination = folders.Fill("{A}\\held.txt");
    std::vector<std::string> entries = {"1=copy \"held.txt\" \"%AppData%\""};
    // The run with the destination there comes first. On the next pass the delete above removes
    // it, so the second run copies into an empty place.
    for (bool destinationThere : {true, false}) {
        SCOPED_TRACE(destinationThere ? "destination there" : "no destination");
        DeleteFileA(destination.c_str());
        if (destinationThere) Put(destination, "old");
        DeleteFileA(dlg.LogFile.c_str());
        // A share mode of 0 lets no other open of the file succeed while this handle is held,
        // including the copy's read.
        HANDLE held = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::vector<std::string> log = Run(entries);
        // Closed straight after the run and before the checks, so a failed expectation cannot
        // leave the handle open into the next pass.
        CloseHandle(held);

        if (destinationThere) {
            EXPECT_EQ(log, Expected(entries, {"#1", "  Cannot Copy file: " + source +
                                                        " - already exists in destination: " + destination}));
            EXPECT_FALSE(dlg.FileCommandsFlag);
            EXPECT_EQ(ReadFileBytes(destination), "old");
        } else {
            EXPECT_EQ(log, Expected(entries, {"#1", "  Unable to Copy file: " + source + " to " + destination,
                                              "  FileCommandsFlag Raised"}));
            EXPECT_TRUE(dlg.FileCommandsFlag);
            EXPECT_FALSE(PathExists(destination));
        }
    }
}

// Whether an overwrite succeeds or fails, the folder holds afterwards only what it held
// before; a folder in the destination's place stays.
TEST_F(FileCommandsTest, OverwriteLeavesNoTemporaryFile) {
    // Two overwrites run in one section: one into a folder holding the file, one into a folder
    // where a folder has that name.
    Put("{U}\\a.txt", "new");
    Put("{A}\\Over\\a.txt", "old");
    Put("{A}\\Folder\\a.txt\\inside.txt", "a folder where the file should go");
    std::vector<std::string> entries = {"1=overwrite \"a.txt\" \"%AppData%\\Over\"",
                                        "2=overwrite \"a.txt\" \"%AppData%\\Folder\""};

    EXPECT_EQ(Run(entries),
              Expected(entries, {"#1", "  File overwritten: {U}\\a.txt over {A}\\Over\\a.txt", "#2",
                                 "  Unable to overwrite file: {U}\\a.txt over {A}\\Folder\\a.txt",
                                 "  FileCommandsFlag Raised"}));
    // Each folder must list exactly "a.txt": no extra name from a temporary file, whether the
    // overwrite succeeded or failed.
    for (const char* folder : {"Over", "Folder"})
        EXPECT_EQ(FolderEntries(folders.Fill("{A}\\") + folder), std::vector<std::string>{"a.txt"}) << folder;
    EXPECT_EQ(ReadFileBytes(folders.Fill("{A}\\Over\\a.txt")), "new");
    EXPECT_TRUE(DirectoryExists(folders.Fill("{A}\\Folder\\a.txt")));
}

// An overwrite that runs out of room leaves the installed file exactly as it was, and no
// temporary file beside it.
TEST_F(FileCommandsTest, OverwriteOntoAFullDiskKeepsTheInstalledFile) {
    SmallFileSystem small(64);
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk overwrite is not tested here";
    Put("{U}\\big.bin", std::string(300 * 1024, 'n'));
    const std::string destination = small.WindowsPath() + "\\big.bin";
    // 27 bytes fit the small file system, so only the 300 KiB source fails to fit.
    const std::string installed = "the installed file, 27 byte";
    WriteFileBytes(destination, installed);
    std::vector<std::string> entries = {"1=overwrite \"big.bin\" \"" + small.WindowsPath() + "\""};

    EXPECT_EQ(Run(entries), Expected(entries, {"#1", "  Unable to overwrite file: {U}\\big.bin over " + destination,
                                               "  FileCommandsFlag Raised"}));
    EXPECT_TRUE(dlg.FileCommandsFlag);
    EXPECT_EQ(ReadFileBytes(destination), installed);
    // Only the original name may be left; a temporary copy cut short by the full disk would show
    // up here as a second entry.
    EXPECT_EQ(FolderEntries(small.WindowsPath()), std::vector<std::string>{"big.bin"}) << "a temporary file stayed";
}

// An overwrite keeps the attributes of the file it replaces, and writes over a file that
// another program holds open with reading and writing shared; one held for reading only
// stays as it was, and so does a read-only one. No temporary file stays behind.
TEST_F(FileCommandsTest, OverwriteKeepsAttributesAndWritesOverAFileHeldOpen) {
    const std::string folder = folders.Fill("{A}\\Installed");
    ForceDirectories(folder);
    std::vector<std::string> entries, lines, names;
    // Holds each placed target for the whole run, so targets that are opened with some sharing
    // stay open while the commands run.
    std::vector<std::unique_ptr<kittest::PlacedTarget>> targets;
    for (const kittest::OverwriteTarget& target : kittest::kOverwriteTargets) {
        const std::string name = target.name;
        // Entries are numbered in table order from 1, matching the "#n" positions Expected reads.
        const std::string n = std::to_string(entries.size() + 1);
        Put("{U}\\" + name, "new");
        targets.push_back(std::make_unique<kittest::PlacedTarget>(folder + "\\" + name, target));
        // A target that should be held open must really be held before the run, or the outcome
        // would not test sharing.
        ASSERT_EQ(targets.back()->Held(), target.sharing != kittest::kNotHeld) << name;
        entries.push_back(n + "=overwrite \"" + name + "\" \"%AppData%\\Installed\"");
        lines.push_back("#" + n);
        // The expected log depends on the table entry: overwritten targets log success, and any
        // other target logs failure and raises the flag.
        if (target.overwritten) {
            lines.push_back("  File overwritten: {U}\\" + name + " over {A}\\Installed\\" + name);
        } else {
            lines.push_back("  Unable to overwrite file: {U}\\" + name + " over {A}\\Installed\\" + name);
            lines.push_back("  FileCommandsFlag Raised");
        }
        names.push_back(name);
    }

    std::vector<std::string> log = Run(entries);
    // The targets are destroyed right after the run and before any check.
    targets.clear();

    EXPECT_EQ(log, Expected(entries, lines));
    for (const kittest::OverwriteTarget& target : kittest::kOverwriteTargets)
        kittest::ExpectOverwriteOutcome(folder + "\\" + target.name, target, "new");
    // The names are sorted because the folder listing is compared with them in sorted order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderEntries(folder), names) << "a temporary file stayed";
}

// Copy and overwrite work in every folder where the system can copy a file, also in one
// whose path leaves less room than a temporary file name of the usual form needs: up to the
// last one where a name of one character still fits.
TEST_F(FileCommandsTest, CopyAndOverwriteInAFolderNearTheLongestPath) {
    Put("{U}\\c", "copied");
    Put("{U}\\o", "new");
    // Folder lengths on both sides of the point where a temporary name no longer fits. With a
    // one-character name the file path is the length plus two, so 257 gives 259, one below the 260
    // of MAX_PATH with its terminating null.
    for (size_t length : {200, 246, 247, 250, 255, 257}) {
        SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
        const std::string folder = MakeFolderOfLength(folders.appData, length);
        ASSERT_TRUE(DirectoryExists(folder));
        // An existing "o" in each folder, so the second line is a real overwrite and not a copy.
        WriteFileBytes(folder + "\\o", "old");
        DeleteFileA(dlg.LogFile.c_str());
        std::vector<std::string> entries = {"1=copy \"c\" \"" + folder + "\"", "2=overwrite \"o\" \"" + folder + "\""};

        EXPECT_EQ(Run(entries), Expected(entries, {"#1", "  File Copied: {U}\\c to " + folder + "\\c", "#2",
                                                   "  File overwritten: {U}\\o over " + folder + "\\o"}));
        EXPECT_FALSE(dlg.FileCommandsFlag);
        EXPECT_EQ(ReadFileBytes(folder + "\\c"), "copied");
        EXPECT_EQ(ReadFileBytes(folder + "\\o"), "new");
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"c", "o"})) << "a temporary file stayed";
        // The folder is removed after each length so the next length starts from a new folder and
        // no file is left over.
        RemoveTree(folder);
    }
}

// ---- Programs started by "exec" and "execandwait" ---------------------------------------

// The process of that exe name started last, or null.
HANDLE OpenProcessNamed(const std::string& exeName) {
    // Keeps the last matching entry in the snapshot's order. Names are compared with SameText,
    // without regard to case, and null comes back when nothing matches or the snapshot fails.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    if (Process32First(snapshot, &entry)) {
        do {
            if (SameText(entry.szExeFile, exeName)) found = entry.th32ProcessID;
        } while (Process32Next(snapshot, &entry));
    }
    CloseHandle(snapshot);
    // SYNCHRONIZE lets callers wait on the handle and PROCESS_TERMINATE lets them end the process.
    // OpenProcess itself may return null.
    return found ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, found)
                 : nullptr;
}

TEST_F(FileCommandsTest, ExecAndWaitWaitsForTheProgram) {
    // The recorder is copied from the fixtures into the scratch folder, so the exec path is one
    // the test owns.
    std::string exe = dir.File("tools\\fc_recorder.exe");
    ForceDirectories(dir.File("tools"));
    kittest::CopyFixture("recorder.exe", exe);
    // A program that takes its time: a run that does not wait returns before it has recorded.
    WriteFileBytes(dir.File("tools\\fc_recorder.delay"), "1500");
    std::vector<std::string> entries = {"1=EXECANDWAIT \"" + exe + "\""};

    // Success logs just the executed path and does not raise the flag.
    EXPECT_EQ(Run(entries), Expected(entries, {"#1", "  File Executed: " + exe}));
    // The args file can only be there already if the run waited for the delayed program to end.
    EXPECT_TRUE(PathExists(exe + ".args.txt")) << "the program had not ended when the run went on";
    EXPECT_FALSE(dlg.FileCommandsFlag);
}

TEST_F(FileCommandsTest, ExecWithABlankDoesNotWait) {
    // The current process ID in the name keeps OpenProcessNamed from finding a waiter started by
    // another test process.
    const std::string exeName = "fc_waiter_" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string exe = dir.File("tools\\" + exeName);
    ForceDirectories(dir.File("tools"));
    kittest::CopyFixture("waiter.exe", exe);
    // Should the run wait for the program after all, this ends it so that the test ends.
    std::atomic<bool> runReturned{false};
    std::atomic<bool> rescued{false};
    // Polls every 100 ms for up to 600 rounds, about 60 seconds. Only if the run has not returned
    // by then does it ask the program to stop.
    std::thread rescue([&] {
        for (int i = 0; i < 600 && !runReturned; ++i) Sleep(100);
        if (!runReturned) {
            rescued = true;
            WriteFileBytes(exe + ".stop", "stop");
        }
    });
    std::vector<std::string> entries = {"1=exec \"" + exe + "\""};
    std::vector<std::string> log = Run(entries);
    // Set only after Run returns, so the rescue thread cannot fire once the run has ended.
    runReturned = true;
    rescue.join();

    EXPECT_FALSE(rescued) << "the run waited for the program";
    EXPECT_EQ(log, Expected(entries, {"#1", "  File Executed: " + exe}));
    EXPECT_FALSE(dlg.FileCommandsFlag);
    // Waits for the program's ready file first, so the process is looked up only once it is surely
    // running.
    ASSERT_TRUE(kittest::WaitForFile(exe + ".ready"));
    HANDLE process = OpenProcessNamed(exeName);
    ASSERT_NE(process, nullptr);
    // A zero timeout only polls: WAIT_TIMEOUT means the program outlived the run.
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still running";
    WriteFileBytes(exe + ".stop", "stop");
    // Asks the program to stop, gives it 15 seconds, then ends it by force, so no waiter is left
    // running.
    if (WaitForSingleObject(process, 15000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
}

// A copy into a relative folder makes the folder, with its parents, below the current folder.
TEST_F(FileCommandsTest, ARelativeTargetFolderIsMadeBelowTheCurrentFolder) {
    // Relative targets in the entries are expected below the scratch folder, as the checks on
    // dir.File show.
    kittest::CurrentFolder current(dir.Path());
    Put("{U}\\a.txt", "a");
    // "Sub\\Deep" needs two levels made, and "Flat" only one. The overwrite has no file to replace
    // there and still succeeds.
    std::vector<std::string> entries = {"1=copy \"a.txt\" \"Sub\\Deep\"", "2=overwrite \"a.txt\" \"Flat\""};
    EXPECT_EQ(Run(entries),
              Expected(entries, {"#1", "  Creating folder: \"Sub\\Deep\"", "  File Copied: {U}\\a.txt to Sub\\Deep\\a.txt",
                                 "#2", "  Creating folder: \"Flat\"", "  File overwritten: {U}\\a.txt over Flat\\a.txt"}));
    EXPECT_FALSE(dlg.FileCommandsFlag);
    EXPECT_EQ(ReadFileBytes(dir.File("Sub\\Deep\\a.txt")), "a");
    EXPECT_EQ(ReadFileBytes(dir.File("Flat\\a.txt")), "a");
}

// A line without a key is no command: read from the configuration file, the commands on
// both sides of it run and count.
TEST_F(FileCommandsTest, AKeylessLineBetweenTwoCommandsEndsNothing) {
    // The guard resets the command-line arguments when the test ends, even when an ASSERT returns
    // early.
    struct OwnArgsAgain {
        ~OwnArgsAgain() { SetCmdLineArgs(nullptr); }
    } ownArgsAgain;
    StringList args;
    // The unzip folder is passed as a switch before ReadInifile, so the paths read from the file
    // lead to this test's unzip folder.
    args.Add("/UnZipFolder=" + folders.unzip);
    SetCmdLineArgs(&args);
    // Each of these lists gets an object of its own before ReadInifile.
    dlg.UpdateFiles = new StringList;
    dlg.LanguagesScript = new StringList;
    dlg.LanguagesInterface = new StringList;
    Put("{U}\\one.txt", "1");
    Put("{U}\\keyless.txt", "k");
    Put("{U}\\two.txt", "2");
    dlg.ConfigFile = dir.File("VeridanSetup_Keyless.ini");
    // The keyless middle line names a source that exists, so copying it would show up as a file in
    // AppData\x.
    WriteFileBytes(dlg.ConfigFile, "[FilesInst]\r\n"
                                   "1=copy \"one.txt\" \"%AppData%\\x\"\r\n"
                                   "=copy \"keyless.txt\" \"%AppData%\\x\"\r\n"
                                   "2=copy \"two.txt\" \"%AppData%\\x\"\r\n");
    ASSERT_TRUE(dlg.ReadInifile());
    // Deleted after reading, so the log holds only the command run.
    DeleteFileA(dlg.LogFile.c_str());
    dlg.ExecuteFileCommands(*dlg.FilesInst, "FilesInst");

    // Only the two keyed lines are expected: the keyless one is neither run nor counted, and the
    // header reads "(2)".
    std::vector<std::string> entries = {"1=copy \"one.txt\" \"%AppData%\\x\"", "2=copy \"two.txt\" \"%AppData%\\x\""};
    EXPECT_EQ(LogTexts(dlg.LogFile),
              Expected(entries, {"#1", "  Creating folder: \"{A}\\x\"", "  File Copied: {U}\\one.txt to {A}\\x\\one.txt",
                                 "#2", "  File Copied: {U}\\two.txt to {A}\\x\\two.txt"}));
    // The keyless line's file must not have been copied.
    EXPECT_FALSE(PathExists(folders.appData + "\\x\\keyless.txt"));
}

// ---- InstallFiles ------------------------------------------------------------------------

class InstallFilesTest : public FileCommandsTest {
protected:
    InstallFilesTest() {
        // Written into the unzip folder, where the uninstaller fall-back copy takes it from.
        Put("{U}\\Uninstall.exe", "uninstaller bytes");
        // As after a normal reading: the file is gone, its bytes are kept.
        dlg.ConfigFile = dir.File("kit\\VeridanSetup_Test.ini");
        // A short configuration held in memory; the fall-back copy writes these bytes, while its
        // log line still names the ConfigFile path.
        dlg.ConfigFileBytes = "[Install]\r\nFolderName=Veridane\r\n[Options]\r\nUnInstall=1\r\n";
    }
    void SetFilesInst(const std::vector<std::string>& entries) {
        // Adds to the existing list without clearing it, so a test that runs again has to Clear
        // first.
        for (const std::string& entry : entries) dlg.FilesInst->Add(folders.Fill(entry));
    }
    // The log line the configuration fall-back copy writes on success; the source shown is always
    // dlg.ConfigFile.
    std::string ConfigLine() const {
        return "  VeridanSetup.ini Copied (not in [FilesInst]): " + dlg.ConfigFile + " to " + folders.install +
               "\\VeridanSetup.ini";
    }
    std::string UninstallLine() const {
        return "  Uninstall.exe Copied (not in [FilesInst]): " + folders.unzip + "\\Uninstall.exe to " +
               folders.install + "\\Uninstall.exe";
    }
};

TEST_F(InstallFilesTest, FallBackCopiesFollowAnExceptionAndGiveTheKeptConfiguration) {
    std::vector<std::string> entries = {"1=copy \"a.txt\"", "2=copy \"Uninstall.exe\" \"%AppData%\""};
    SetFilesInst({entries[0]});
    // The command without a target raises an exception that ends the run. Both fall-back copies
    // still follow, logged after the flag line.
    dlg.InstallFiles();

    EXPECT_EQ(LogTexts(dlg.LogFile),
              Expected({entries[0]}, {"#1", "  Creating folder: \"\"",
                                      "Exception in TMainSetupDlg.ExecuteFileCommands(): Unable to create directory",
                                      "  FileCommandsFlag Raised", ConfigLine(), UninstallLine()}));
    EXPECT_TRUE(dlg.FileCommandsFlag);
    // The file named by ConfigFile was never written, so these bytes can only come from
    // ConfigFileBytes.
    EXPECT_EQ(ReadFileBytes(folders.install + "\\VeridanSetup.ini"), dlg.ConfigFileBytes);
    EXPECT_EQ(ReadFileBytes(folders.install + "\\Uninstall.exe"), "uninstaller bytes");
}

TEST_F(InstallFilesTest, FallBackCopiesReplaceWhatIsThere) {
    Put("{I}\\VeridanSetup.ini", "older configuration");
    Put("{I}\\Uninstall.exe", "older uninstaller");
    dlg.InstallFiles();
    EXPECT_EQ(ReadFileBytes(folders.install + "\\VeridanSetup.ini"), dlg.ConfigFileBytes);
    EXPECT_EQ(ReadFileBytes(folders.install + "\\Uninstall.exe"), "uninstaller bytes");
    // Replacing older files in the install folder counts as success, and the flag stays clear.
    EXPECT_FALSE(dlg.FileCommandsFlag) << "the fall-back copies never raise the flag";
}

TEST_F(InstallFilesTest, WithoutKeptBytesTheConfigurationFileItselfIsCopied) {
    // Without kept bytes, InstallFiles has to read the configuration file from disk.
    dlg.ConfigFileBytes.clear();
    Put(dlg.ConfigFile, "[Install]\r\nFolderName=Kept\r\n");
    dlg.InstallFiles();
    EXPECT_EQ(ReadFileBytes(folders.install + "\\VeridanSetup.ini"), "[Install]\r\nFolderName=Kept\r\n");
    EXPECT_EQ(LogTexts(dlg.LogFile).at(1), ConfigLine());
}

// The fall-back copies are no file commands: a failure is logged with its reason and raises
// the flag also in silent mode.
std::vector<std::string> FallBackFailure(const std::string& file, const std::string& target, DWORD error) {
    // The three lines of one failed fall-back copy: what failed, the system's text for the error
    // code, and the flag.
    return {"  Unable to copy " + file + " to " + target, "  -> " + SystemErrorText(error), "  FileCommandsFlag Raised"};
}

TEST_F(InstallFilesTest, MissingSourcesAreFailures) {
    // Only the folder of ConfigFile is made, not the file, so with no kept bytes the configuration
    // source is missing as well.
    dlg.ConfigFileBytes.clear();
    ForceDirectories(ExtractFilePath(dlg.ConfigFile));
    DeleteFileA((folders.unzip + "\\Uninstall.exe").c_str());
    // Silent mode is on when the fall-back copies run, and the flag must still be raised.
    SetFilesInst({"1=silent=1"});
    dlg.InstallFiles();

    std::vector<std::string> expected = Expected({"1=silent=1"}, {"#1"});
    for (const char* file : {"VeridanSetup.ini", "Uninstall.exe"}) {
        for (const std::string& line : FallBackFailure(file, folders.install + "\\" + file, ERROR_FILE_NOT_FOUND))
            expected.push_back(line);
    }
    EXPECT_EQ(LogTexts(dlg.LogFile), expected);
    EXPECT_TRUE(dlg.FileCommandsFlag);
    EXPECT_FALSE(PathExists(folders.install + "\\Uninstall.exe"));
    EXPECT_FALSE(PathExists(folders.install + "\\VeridanSetup.ini"));
}

// Without its install folder the product would be left without its uninstaller; the reason
// logged is the one of the failing call, for the kept bytes as for the file itself.
TEST_F(InstallFilesTest, MissingInstallFolderIsAFailure) {
    // Without the install folder, both copies fail with ERROR_PATH_NOT_FOUND whether the bytes are
    // written or the file is copied.
    RemoveTree(folders.install);
    for (bool keptBytes : {true, false}) {
        if (!keptBytes) {
            dlg.ConfigFileBytes.clear();
            // The second pass needs a real configuration file, so that the failure comes from the
            // target and not the source.
            Put(dlg.ConfigFile, "[Install]\r\n");
        }
        DeleteFileA(dlg.LogFile.c_str());
        dlg.InstallFiles();

        // FilesInst is empty, so the header reads "(0)" and the fall-back failures follow it
        // directly.
        std::vector<std::string> expected = Expected({}, {});
        for (const char* file : {"VeridanSetup.ini", "Uninstall.exe"}) {
            for (const std::string& line :
                 FallBackFailure(file, folders.install + "\\" + file, ERROR_PATH_NOT_FOUND))
                expected.push_back(line);
        }
        EXPECT_EQ(LogTexts(dlg.LogFile), expected) << "bytes kept: " << keptBytes;
        EXPECT_TRUE(dlg.FileCommandsFlag) << "bytes kept: " << keptBytes;
    }
}

// Where the new files do not fit, the earlier configuration and uninstaller stay byte for
// byte and nothing is left beside them: a configuration cut off at its [Install] section
// would send the installed uninstaller to another installation's places.
TEST_F(InstallFilesTest, FallBackCopiesThatDoNotFitLeaveTheEarlierFiles) {
    SmallFileSystem small(64);
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk fall-back copies are not tested here";
    const std::string install = small.WindowsPath();
    const std::string earlierConfiguration = "[Install]\r\nFolderName=Veridane\r\n";
    const std::string earlierUninstaller = "the earlier uninstaller";
    WriteFileBytes(install + "\\VeridanSetup.ini", earlierConfiguration);
    WriteFileBytes(install + "\\Uninstall.exe", earlierUninstaller);
    Put("{U}\\Uninstall.exe", std::string(300 * 1024, 'u'));
    for (bool keptBytes : {true, false}) {
        SCOPED_TRACE(keptBytes ? "bytes kept" : "the configuration file itself");
        // Over 100 KiB, so the configuration cannot fit in 64 KiB, just like the 300 KiB
        // uninstaller.
        const std::string configuration = "[Install]\r\nFolderName=Veridane\r\n;" + std::string(100 * 1024, 'c');
        dlg.ConfigFileBytes = keptBytes ? configuration : std::string();
        if (!keptBytes) Put(dlg.ConfigFile, configuration);
        // The install folder is moved onto the small file system, where the earlier files are
        // kept.
        dlg.InstallDir = install;
        DeleteFileA(dlg.LogFile.c_str());
        dlg.InstallFiles();

        std::vector<std::string> expected = Expected({}, {});
        for (const char* file : {"VeridanSetup.ini", "Uninstall.exe"}) {
            for (const std::string& line : FallBackFailure(file, install + "\\" + file, ERROR_DISK_FULL))
                expected.push_back(line);
        }
        EXPECT_EQ(LogTexts(dlg.LogFile), expected);
        EXPECT_TRUE(dlg.FileCommandsFlag);
        const std::string configurationThere = ReadFileBytes(install + "\\VeridanSetup.ini");
        const std::string uninstallerThere = ReadFileBytes(install + "\\Uninstall.exe");
        // EXPECT_TRUE with the size, rather than EXPECT_EQ, keeps a failure message from printing
        // kilobytes of file content.
        EXPECT_TRUE(configurationThere == earlierConfiguration) << configurationThere.size() << " bytes there";
        EXPECT_TRUE(uninstallerThere == earlierUninstaller) << uninstallerThere.size() << " bytes there";
        // Exactly the two earlier names, so no temporary or partial file is left beside them.
        EXPECT_EQ(FolderEntries(install), (std::vector<std::string>{"Uninstall.exe", "VeridanSetup.ini"}));
    }
}

// A FolderName that is no folder of its own makes the install folder another place (AppData
// itself, a folder above it, a device): the setup puts none of its own files there, and the
// run is to end with the closing notice, whatever silent mode says. The packager's own
// commands still run as written.
TEST_F(InstallFilesTest, ANameThatIsNotPlainGetsNoFallBackCopiesAndRaisesTheFlag) {
    Put("{U}\\a.txt", "packaged");
    std::vector<std::string> entries = {"1=copy \"a.txt\" \"%AppData%\\Veridane\"", "2=silent=1"};
    SetFilesInst(entries);
    // Each name, empty ones and device names included, is set as the FolderName in turn; the
    // install path in dlg.InstallDir stays as the fixture made it.
    for (const char* name : {"", ".", "..", "..\\..", "...", "CON", "VERIDA~1", "Veridane.", "CON .txt", "COM\xB9"}) {
        SCOPED_TRACE(std::string("FolderName \"") + name + "\"");
        DeleteFileA(dlg.LogFile.c_str());
        // The packaged copy is removed each round, so the command copies again and does not log
        // "already exists".
        DeleteFileA((folders.appData + "\\Veridane\\a.txt").c_str());
        dlg.FolderName = name;
        dlg.InstallFiles();

        // The same refusal text follows each file name in the log.
        const std::string refusal = std::string("FolderName \"") + name + "\" is not a plain folder name";
        // The commands run as written and the silent line takes effect, yet the flag is raised
        // after both refusals.
        EXPECT_EQ(LogTexts(dlg.LogFile),
                  Expected(entries, {"#1", "  File Copied: {U}\\a.txt to {A}\\Veridane\\a.txt", "#2",
                                     "  VeridanSetup.ini not copied: " + refusal,
                                     "  Uninstall.exe not copied: " + refusal, "  FileCommandsFlag Raised"}));
        EXPECT_TRUE(dlg.FileCommandsFlag);
        EXPECT_FALSE(PathExists(folders.install + "\\VeridanSetup.ini"));
        EXPECT_FALSE(PathExists(folders.install + "\\Uninstall.exe"));
    }
}

// The packager may install both files itself: nothing is skipped, the flag is raised all
// the same, since the Start-menu folder and the Add/Remove Programs entry are not made.
TEST_F(InstallFilesTest, ANameThatIsNotPlainRaisesTheFlagAlsoWhenTheCommandsInstallBoth) {
    // The uninstaller source was already written by the fixture, so both copies find their files.
    Put("{U}\\VeridanSetup.ini", "configuration");
    std::vector<std::string> entries = {"1=copy \"VeridanSetup.ini\" \"%AppData%\\Veridane\"",
                                        "2=copy \"Uninstall.exe\" \"%AppData%\\Veridane\""};
    SetFilesInst(entries);
    dlg.FolderName = "..";
    dlg.InstallFiles();
    // There is no fall-back line and no refusal, since the commands themselves installed both
    // files; the flag is still raised.
    EXPECT_EQ(LogTexts(dlg.LogFile),
              Expected(entries, {"#1", "  File Copied: {U}\\VeridanSetup.ini to {A}\\Veridane\\VeridanSetup.ini",
                                 "#2", "  File Copied: {U}\\Uninstall.exe to {A}\\Veridane\\Uninstall.exe",
                                 "  FileCommandsFlag Raised"}));
    EXPECT_TRUE(dlg.FileCommandsFlag);
}

// Whether each fall-back copy is still expected after the entries have run.
struct NamingCase {
    const char* name;
    std::vector<std::string> entries;
    bool configCopied;
    bool uninstallCopied;
};

// Only a "copy" or "overwrite" line that puts the file of that name (ASCII case) into the
// install folder itself keeps back its fall-back copy. A copy into another folder or into a
// subfolder, and a line that merely mentions the name, leave the install folder without the
// file, so the fall-back copy puts it there.
const NamingCase kNamingCases[] = {
    {"NothingNamed", {"1=fileexists \"%AppData%\\x.txt\""}, true, true},
    {"ConfigurationOfAnotherName", {"1=copy \"VeridanSetup_Test.ini\" \"%AppData%\\Veridane\""}, true, true},
    {"ConfigurationInstalledByACommand", {"1=overwrite \"veridansetup.ini\" \"%AppData%\\Veridane\""}, false, true},
    {"UninstallerCopiedInCapitals", {"1=COPY \"UNINSTALL.EXE\" \"%APPDATA%\\VERIDANE\""}, true, false},
    {"UninstallerOverwrittenWithoutABlank", {"1=Overwrite\"Uninstall.exe\" \"%AppData%\\Veridane\""}, true, false},
    {"UninstallerCopiedWithATrailingBackslash", {"1=copy \"Uninstall.exe\" \"%AppData%\\Veridane\\\""}, true, false},
    {"UninstallerCopiedToTheFolderWrittenOut", {"1=copy \"Uninstall.exe\" \"{I}\""}, true, false},
    {"BothInstalled",
     {"1=copy \"VeridanSetup.ini\" \"%AppData%\\Veridane\"", "2=overwrite \"Uninstall.exe\" \"%AppData%\\Veridane\""},
     false, false},
    {"NamedAfterTheRunStopped", {"1=bogus", "2=copy \"Uninstall.exe\" \"%AppData%\\Veridane\""}, true, false},
    // Installed elsewhere: another folder, a folder below the install folder, one whose name
    // begins like it, a sub-path of the file's own.
    {"UninstallerCopiedToAnotherFolder", {"1=copy \"Uninstall.exe\" \"%AppData%\\Other\""}, true, true},
    {"UninstallerOverwrittenInASubfolder", {"1=overwrite \"Uninstall.exe\" \"%AppData%\\Veridane\\bin\""}, true, true},
    {"UninstallerCopiedBesideTheInstallFolder", {"1=copy \"Uninstall.exe\" \"%AppData%\\Veridane2\""}, true, true},
    {"ConfigurationCopiedToAnotherFolder", {"1=copy \"VeridanSetup.ini\" \"%AppData%\\Other\""}, true, true},
    {"ConfigurationCopiedFromASubfolder", {"1=copy \"conf\\VeridanSetup.ini\" \"%AppData%\\Veridane\""}, true, true},
    // Mentioned only: a deletion of an old copy, a key, a target folder, a rename, a longer name.
    {"OldConfigurationDeleted", {"7=delete \"%AppData%\\Veridane\\VeridanSetup.ini.old\""}, true, true},
    {"OldUninstallerDeleted", {"1=delete \"%AppData%\\Veridane\\Uninstall.exe.old\""}, true, true},
    {"UninstallerDeletedInCapitals", {"1=delete \"%AppData%\\Veridane\\UNINSTALL.EXE\""}, true, true},
    {"NamedInTheKeyOnly", {"Uninstall.exe=fileexists \"%AppData%\\x.txt\"", "VeridanSetup.ini=silent=0"}, true, true},
    {"NamedInTheTargetFolderOnly", {"1=copy \"a.txt\" \"%AppData%\\Uninstall.exe\\VeridanSetup.ini\""}, true, true},
    {"RenamedToTheName", {"1=rename \"%AppData%\\Veridane\\u.bak\" \"Uninstall.exe\""}, true, true},
    {"ALongerNameCopied", {"1=copy \"VeridanSetup.ini.bak\" \"%AppData%\\Veridane\"",
                           "2=overwrite \"MyUninstall.exe\" \"%AppData%\\Veridane\""}, true, true},
    {"ExecutedOnly", {"1=exec \"%AppData%\\Veridane\\Uninstall.exe\""}, true, true},
};

class FilesInstNaming : public InstallFilesTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(FilesInstNaming, SuppressesOnlyTheFallBackOfTheNamedFile) {
    const NamingCase& c = GetParam();
    // Lower case on purpose: lines that copy the configuration under another case still find their
    // source.
    Put("{U}\\veridansetup.ini", "configuration from the kit");
    SetFilesInst(c.entries);
    dlg.InstallFiles();

    std::vector<std::string> log = LogTexts(dlg.LogFile);
    // Looks for a whole log line, so a line only has to be present, whatever comes before or after
    // it.
    auto has = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_EQ(has(ConfigLine()), c.configCopied);
    EXPECT_EQ(has(UninstallLine()), c.uninstallCopied);
    // Bytes are checked only where a fall-back copy was expected. Where a command installs the
    // file, its content comes from that command.
    if (c.uninstallCopied) {
        EXPECT_EQ(ReadFileBytes(folders.install + "\\Uninstall.exe"), "uninstaller bytes");
    }
    if (c.configCopied) {
        EXPECT_EQ(ReadFileBytes(folders.install + "\\VeridanSetup.ini"), dlg.ConfigFileBytes);
    }
}

// Named from NamingCase::name, so each name in kNamingCases has to be unique.
INSTANTIATE_TEST_SUITE_P(FilesInst, FilesInstNaming, ::testing::ValuesIn(kNamingCases),
                         [](const ::testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

// The install folder is known by what it is, not by how a line writes it: another drive
// letter that leads to it, its 8.3 form, forward slashes or a ".." step all put the
// uninstaller there, and no fall-back copy follows. A folder beside it or below it, through
// the same letter, is another place.
TEST_F(InstallFilesTest, AnyWayToTheInstallFolderKeepsBackTheFallBackCopy) {
    // Gives the AppData folder a second drive letter; the test stops if that cannot be made, and
    // reports why.
    OtherDriveLetter drive(folders.appData);
    ASSERT_TRUE(drive.Made()) << drive.Failure();
    // The short form must exist and differ from the long path, or that case would only repeat the
    // plain path.
    const std::string shortForm = ShortPathOf(folders.install);
    ASSERT_NE("", shortForm);
    ASSERT_NE(folders.install, shortForm);
    // Both neighbours are made so the copies into them succeed and only the fall-back decision is
    // left to test.
    ForceDirectories(folders.appData + "\\Veridane2");
    ForceDirectories(folders.install + "\\bin");
    const struct {
        const char* name;
        std::string folder;
        bool fallBack;
    } cases[] = {
        {"another drive letter", drive.Path("Veridane"), false},
        {"its short form", shortForm, false},
        {"forward slashes", ReplaceAll(folders.install, "\\", "/"), false},
        {"a .. step", folders.install + "\\..\\Veridane", false},
        {"a folder beside it through another drive letter", drive.Path("Veridane2"), true},
        {"a folder below it through another drive letter", drive.Path("Veridane\\bin"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The uninstaller is deleted from all three places each round, so no earlier case's copy
        // answers for this one.
        for (const char* copy : {"{I}\\Uninstall.exe", "{A}\\Veridane2\\Uninstall.exe", "{I}\\bin\\Uninstall.exe"})
            DeleteFileA(folders.Fill(copy).c_str());
        DeleteFileA(dlg.LogFile.c_str());
        // Cleared because SetFilesInst adds to the list, and a command left from the previous case
        // would also run.
        dlg.FilesInst->Clear();
        const std::vector<std::string> entries = {"1=copy \"Uninstall.exe\" \"" + c.folder + "\""};
        SetFilesInst(entries);
        dlg.InstallFiles();

        const std::string copied = "  File Copied: {U}\\Uninstall.exe to " + c.folder + "\\Uninstall.exe";
        // No entry installs the configuration, so its fall-back line is always expected; the
        // uninstaller's follows only for the two other places.
        std::vector<std::string> expected = Expected(entries, {"#1", copied, ConfigLine()});
        if (c.fallBack) expected.push_back(UninstallLine());
        EXPECT_EQ(LogTexts(dlg.LogFile), expected);
        // Either way the install folder ends up with the unzip folder's uninstaller, placed by the
        // command or by the fall-back copy.
        EXPECT_EQ(ReadFileBytes(folders.install + "\\Uninstall.exe"), "uninstaller bytes");
    }
}

}  // namespace

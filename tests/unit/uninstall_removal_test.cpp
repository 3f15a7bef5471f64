// The uninstaller's removal commands: placeholders, the three command words, and the lines
// each case writes, on scratch folders. The process's current folder is the scratch folder,
// where the source of a copy is looked up.
#include "Exception.h"
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "SmallFileSystem.h"
#include "UninstallTestHelpers.h"
#include <algorithm>
#include <iterator>
#include <memory>

using untest::DialogTest;

namespace {

// Replaces "{D}" (the scratch folder) and "{A}" (the AppData folder) in a text.
std::string Fill(std::string text, const std::string& scratch, const std::string& appData) {
    // Each marker is replaced wherever it occurs; e.g. "{A}\\Dest" with appData "C:\\X" gives
    // "C:\\X\\Dest".
    text = ReplaceAll(text, "{A}", appData);
    return ReplaceAll(text, "{D}", scratch);
}

// Adds to DialogTest (its dlg, dir, AddCommand and Log) a current folder set to the scratch folder
// for each test, so a relative source such as "src.txt" is looked up there.
class RemovalTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Made after the base SetUp, once dir exists.
        current_ = std::make_unique<kittest::CurrentFolder>(dir.Path());
    }
    void TearDown() override { current_.reset(); }
    // Path below the dialog's AppData folder; e.g. A("a.txt") with AppDataDir "C:\\AD" gives
    // "C:\\AD\\a.txt".
    std::string A(const std::string& relative) const { return dlg->AppDataDir + "\\" + relative; }

private:
    std::unique_ptr<kittest::CurrentFolder> current_;
};

// Marks a FileState that must be a folder.
const char kFolder[] = "<folder>";

// One file to set up or check; set-up writes content, so the set-up lists use only text contents.
struct FileState {
    const char* path;      // with {D} and {A}
    const char* content;   // nullptr: nothing of that name must exist; kFolder: a folder
};

// One table row: the files made beforehand, the commands added in order, the expected log lines
// and the files checked afterwards.
struct RemovalCase {
    const char* name;
    std::vector<FileState> before;
    std::vector<const char*> commands;
    std::vector<const char*> lines;   // after "Removing Files (n)..."
    std::vector<FileState> after;
};

}  // namespace

// Placeholders match in any case. %TEMPLATES% and %Startup% fall back to folders below AppDataDir
// when their own folder is empty, while %word% takes that fallback even when StartupDir is set;
// names it does not know stay as written.
TEST_F(RemovalTest, ExpandPathVarsKnowsFourPlaceholdersInAnyCase) {
    dlg->AppDataDir = "C:\\AD";
    struct Case {
        const char* templates;
        const char* startup;
        const char* path;
        const char* expanded;
    } cases[] = {
        {"", "", "%appdata%\\x;%APPDATA%\\y", "C:\\AD\\x;C:\\AD\\y"},
        {"", "", "%TEMPLATES%\\t", "C:\\AD\\Microsoft\\Templates\\t"},
        {"T:\\Tpl", "", "%Templates%\\t", "T:\\Tpl\\t"},
        {"", "", "%startup%\\s", "C:\\AD\\Microsoft\\Word\\STARTUP\\s"},
        {"", "S:\\Up", "%Startup%\\s", "S:\\Up\\s"},
        {"", "S:\\Up", "%word%\\w", "C:\\AD\\Microsoft\\Word\\STARTUP\\w"},
        {"", "", "%Desktop%\\%ExeFolder%\\%windir%\\%UserProfile%", "%Desktop%\\%ExeFolder%\\%windir%\\%UserProfile%"},
        {"", "", "", ""},
    };
    // TemplatesDir and StartupDir are set per row, since the fallbacks depend on them being empty.
    for (const Case& c : cases) {
        dlg->TemplatesDir = c.templates;
        dlg->StartupDir = c.startup;
        EXPECT_EQ(c.expanded, dlg->ExpandPathVars(c.path)) << c.path;
    }
    // With an empty AppDataDir the placeholder is replaced by nothing, e.g. "%AppData%\\x" gives
    // "\\x".
    dlg->AppDataDir = "";
    EXPECT_EQ("\\x", dlg->ExpandPathVars("%AppData%\\x")) << "an empty folder removes its placeholder";
}

TEST_F(RemovalTest, CommandsLogWhatTheyDo) {
    // In the two rows whose destination folder is missing or expands to nothing, creating it
    // throws; the loop's handler logs one exception line and the later delete never runs, so
    // keep.txt stays. A copy onto an existing folder logs no "Creating folder" line.
    const std::vector<RemovalCase> cases = {
        {"no entries", {}, {}, {}, {}},
        {"capitals in command words and placeholders",
         {{"{A}\\Veridane\\a.txt", "a"}, {"src.txt", "s"}},
         {"DELETE \"%APPDATA%\\Veridane\\a.txt\"", "Copy \"src.txt\" \"%appdata%\\Dest\"",
          "OverWrite \"src.txt\" \"%AppData%\\Dest\""},
         {"Deleting file: {A}\\Veridane\\a.txt", "  File deleted successfully", "  Creating folder: {A}\\Dest",
          "  File Copied: src.txt to {A}\\Dest\\src.txt", "  File overwritten: src.txt over {A}\\Dest\\src.txt"},
         {{"{A}\\Veridane\\a.txt", nullptr}, {"{A}\\Dest\\src.txt", "s"}}},
        {"a line without a command word, after a copy line, copies nothing",
         {{"src.txt", "s"}},
         {"copy \"src.txt\" \"%AppData%\\C\"", "remove \"src.txt\" \"%AppData%\\R\"",
          "\"src.txt\" \"%AppData%\\Q\""},
         {"  Creating folder: {A}\\C", "  File Copied: src.txt to {A}\\C\\src.txt", "  File not found: emove ",
          "  Unknown File Command (copy, overwrite, delete): \"src.txt\" \"%AppData%\\Q\""},
         {{"{A}\\R\\src.txt", nullptr}, {"{A}\\Q\\src.txt", nullptr}, {"src.txt", "s"}}},
        {"copy onto an existing file leaves it, overwrite replaces it",
         {{"src.txt", "new"}, {"{A}\\Dest\\src.txt", "old"}, {"{A}\\Over\\src.txt", "old"}},
         {"copy \"src.txt\" \"%AppData%\\Dest\"", "overwrite \"src.txt\" \"%AppData%\\Over\""},
         {"  Cannot Copy file: src.txt - already exists in destination: {A}\\Dest\\src.txt",
          "  File overwritten: src.txt over {A}\\Over\\src.txt"},
         {{"{A}\\Dest\\src.txt", "old"}, {"{A}\\Over\\src.txt", "new"}, {"src.txt", "new"}}},
        {"a missing source still gets its destination folder",
         {},
         {"copy \"missing.txt\" \"%AppData%\\New\\Sub\"", "overwrite \"missing.txt\" \"%AppData%\\New2\""},
         {"  Creating folder: {A}\\New\\Sub", "  File not found: missing.txt", "  Creating folder: {A}\\New2",
          "  File not found: missing.txt"},
         {{"{A}\\New\\Sub", kFolder}, {"{A}\\New\\Sub\\missing.txt", nullptr}, {"{A}\\New2", kFolder}}},
        {"a placeholder in a copy's source is not replaced",
         {{"{A}\\p.txt", "p"}},
         {"copy \"%AppData%\\p.txt\" \"%AppData%\\Dest\""},
         {"  Creating folder: {A}\\Dest", "  File not found: %AppData%\\p.txt"},
         {{"{A}\\Dest\\p.txt", nullptr}}},
        {"delete of a missing file logs one line",
         {},
         {"delete \"%AppData%\\none.txt\""},
         {"  File not found: {A}\\none.txt"},
         {}},
        {"a folder is not a file",
         {{"{A}\\Folder.txt\\inside", "i"}},
         {"delete \"%AppData%\\Folder.txt\""},
         {"  File not found: {A}\\Folder.txt"},
         {{"{A}\\Folder.txt\\inside", "i"}}},
        {"a copy without a second argument ends the loop",
         {{"src.txt", "s"}, {"{A}\\keep.txt", "k"}},
         {"copy \"src.txt\"", "delete \"%AppData%\\keep.txt\""},
         {"  Creating folder: ", "Exception in TUnInstMainDlg.RemoveFiles(): Unable to create directory"},
         {{"{A}\\keep.txt", "k"}}},
        {"a relative destination folder is made below the current folder, with its parents",
         {{"src.txt", "s"}},
         {"copy \"src.txt\" \"Rel\\Sub\"", "overwrite \"src.txt\" \"Rel2\""},
         {"  Creating folder: Rel\\Sub", "  File Copied: src.txt to Rel\\Sub\\src.txt", "  Creating folder: Rel2",
          "  File overwritten: src.txt over Rel2\\src.txt"},
         {{"{D}\\Rel\\Sub\\src.txt", "s"}, {"{D}\\Rel2\\src.txt", "s"}}},
        {"an overwrite whose folder expands to nothing ends the loop too",
         {{"src.txt", "s"}, {"{A}\\keep.txt", "k"}},
         {"overwrite \"src.txt\" \"\"", "delete \"%AppData%\\keep.txt\""},
         {"  Creating folder: ", "Exception in TUnInstMainDlg.RemoveFiles(): Unable to create directory"},
         {{"{A}\\keep.txt", "k"}}},
    };

    // Each case gets a fresh AppData scratch folder, an empty log and an empty command list, so
    // cases do not see each other's files or lines.
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir appData;
        dlg->AppDataDir = appData.Path();
        DeleteFileA(dlg->LogFile.c_str());
        dlg->FilesUnInst->Clear();
        for (const FileState& file : c.before) {
            std::string path = Fill(file.path, dir.Path(), appData.Path());
            // Parent folders are made for nested paths; a bare name such as "src.txt" has no
            // folder part and is written in the current folder, the scratch folder.
            if (!ExtractFilePath(path).empty()) ForceDirectories(ExtractFilePath(path));
            WriteFileBytes(path, file.content);
        }
        for (const char* command : c.commands) AddCommand(command);

        dlg->RemoveFiles();

        // The first line counts the commands added; e.g. three commands give "Removing Files
        // (3)...".
        std::vector<std::string> expected = {"Removing Files (" + std::to_string(c.commands.size()) + ")..."};
        for (const char* line : c.lines) expected.push_back(Fill(line, dir.Path(), appData.Path()));
        EXPECT_EQ(expected, Log());
        for (const FileState& file : c.after) {
            std::string path = Fill(file.path, dir.Path(), appData.Path());
            // nullptr means nothing of that name may exist; kFolder is compared by text, not by
            // pointer, and means a folder; anything else must match the bytes exactly.
            if (!file.content)
                EXPECT_FALSE(PathExists(path)) << path;
            else if (file.content == std::string(kFolder))
                EXPECT_TRUE(DirectoryExists(path)) << path;
            else
                EXPECT_EQ(file.content, ReadFileBytes(path)) << path;
        }
        // The source lives in the shared scratch folder, not the per-case AppData, so it is
        // removed here or the next case would find it.
        DeleteFileA(dir.File("src.txt").c_str());
    }
}

// What stays behind counts as a failure of the removal; what is not there to remove, a copy
// onto a file that is there and a line without a command word do not.
TEST_F(RemovalTest, RemovalFailuresCountWhatCouldNotBeRemoved) {
    // For the "into a file" row, a.txt stands where the destination folder should be, so the copy
    // and the overwrite both fail: 2. In the handler row the copy without a destination throws,
    // the handler counts 1, and the delete of held.txt never runs.
    const struct {
        const char* name;
        std::vector<const char*> commands;
        int failures;
    } cases[] = {
        {"deleted", {"delete \"%AppData%\\a.txt\""}, 0},
        {"not there to delete", {"delete \"%AppData%\\none.txt\""}, 0},
        {"held open", {"delete \"%AppData%\\held.txt\""}, 1},
        {"copied, and copied onto itself", {"copy \"src.txt\" \"%AppData%\\C\"", "copy \"src.txt\" \"%AppData%\\C\""}, 0},
        {"a source not there", {"copy \"none.txt\" \"%AppData%\\C\"", "overwrite \"none.txt\" \"%AppData%\\C\""}, 0},
        {"copy and overwrite into a file", {"copy \"src.txt\" \"%AppData%\\a.txt\"", "overwrite \"src.txt\" \"%AppData%\\a.txt\""}, 2},
        {"no command word", {"remove \"%AppData%\\a.txt\""}, 0},
        {"the loop's failure handler", {"copy \"src.txt\"", "delete \"%AppData%\\held.txt\""}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir appData;
        dlg->AppDataDir = appData.Path();
        WriteFileBytes(A("a.txt"), "a");
        WriteFileBytes(A("held.txt"), "h");
        WriteFileBytes(dir.File("src.txt"), "s");
        dlg->FilesUnInst->Clear();
        for (const char* command : c.commands) AddCommand(command);
        // Reset each time, since RemoveFiles adds to the count across calls.
        dlg->RemovalFailures = 0;
        // Share mode 0 makes a delete of held.txt fail; the handle is closed right after the
        // removal in each case.
        HANDLE held = CreateFileA(A("held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        dlg->RemoveFiles();
        CloseHandle(held);
        EXPECT_EQ(c.failures, dlg->RemovalFailures);
    }
}

// A line without a key is no command: the lines around it run and count.
TEST_F(RemovalTest, AKeylessLineInTheSectionEndsNothing) {
    WriteFileBytes(A("one.txt"), "1");
    WriteFileBytes(A("keyless.txt"), "k");
    WriteFileBytes(A("two.txt"), "2");
    dlg->ConfigFile = dir.File("VeridanSetup.ini");
    // The keyless line is skipped, so two commands are counted and run, and keyless.txt stays.
    WriteFileBytes(dlg->ConfigFile, "[FilesUnInst]\r\n"
                                    "1=delete \"%AppData%\\one.txt\"\r\n"
                                    "=delete \"%AppData%\\keyless.txt\"\r\n"
                                    "2=delete \"%AppData%\\two.txt\"\r\n");
    dlg->ReadInifile();
    dlg->RemoveFiles();

    std::vector<std::string> expected = {"Removing Files (2)...",
                                         "Deleting file: " + A("one.txt"), "  File deleted successfully",
                                         "Deleting file: " + A("two.txt"), "  File deleted successfully"};
    EXPECT_EQ(expected, Log());
    EXPECT_TRUE(PathExists(A("keyless.txt")));
}

TEST_F(RemovalTest, AFailedCopyLogsTheSystemsReason) {
    WriteFileBytes(dir.File("src.txt"), "s");
    // A file stands where the destination folder would be made, so creating the folder fails and
    // each command then fails with the system's reason: the count line plus four lines for each of
    // the two commands gives nine.
    WriteFileBytes(A("NotAFolder"), "file in the way");
    AddCommand("copy \"src.txt\" \"%AppData%\\NotAFolder\"");
    AddCommand("overwrite \"src.txt\" \"%AppData%\\NotAFolder\"");

    dlg->RemoveFiles();

    std::vector<std::string> log = Log();
    std::string folder = A("NotAFolder");
    ASSERT_EQ(9u, log.size());
    EXPECT_EQ("Removing Files (2)...", log[0]);
    EXPECT_EQ("  Creating folder: " + folder, log[1]);
    EXPECT_EQ("  Error creating folder: " + folder, log[2]);
    EXPECT_EQ("  Unable to Copy file: src.txt to " + folder + "\\src.txt", log[3]);
    // The system's text is not fixed here, so only the prefix and that some text follows are
    // checked.
    EXPECT_EQ(0u, log[4].find("  -> ")) << log[4];
    EXPECT_GT(log[4].size(), 5u) << "the system's text";
    EXPECT_EQ("  Creating folder: " + folder, log[5]);
    EXPECT_EQ("  Error creating folder: " + folder, log[6]);
    EXPECT_EQ("  Unable to overwrite file: src.txt over " + folder + "\\src.txt", log[7]);
    EXPECT_EQ(0u, log[8].find("  -> ")) << log[8];
}

// An overwrite that runs out of room leaves the file there exactly as it was, and no
// temporary file beside it; the line of the failure is followed by the system's reason.
TEST_F(RemovalTest, AnOverwriteOntoAFullDiskKeepsTheFileThere) {
    // A 64 KiB tmpfs; the test is skipped when it cannot be mounted.
    SmallFileSystem small(64);
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk overwrite is not tested here";
    // 300 KiB cannot fit in 64 KiB, so writing the new contents fails with a full disk.
    WriteFileBytes(dir.File("big.bin"), std::string(300 * 1024, 'n'));
    const std::string destination = small.WindowsPath() + "\\big.bin";
    const std::string installed = "the installed file, 27 byte";
    WriteFileBytes(destination, installed);
    AddCommand("overwrite \"big.bin\" \"" + small.WindowsPath() + "\"");

    dlg->RemoveFiles();

    // The folder already exists, so no "Creating folder" line comes before the failure.
    std::vector<std::string> expected = {"Removing Files (1)...",
                                         "  Unable to overwrite file: big.bin over " + destination,
                                         "  -> " + SystemErrorText(ERROR_DISK_FULL)};
    EXPECT_EQ(expected, Log());
    EXPECT_EQ(installed, ReadFileBytes(destination));
    // Only the installed file may be listed; any temporary file left by the overwrite would add an
    // entry.
    EXPECT_EQ(std::vector<std::string>{"big.bin"}, FolderEntries(small.WindowsPath())) << "a temporary file stayed";
}

// A copy that runs out of room leaves no cut-off file behind, which a later copy would take
// for one that is there already: each attempt fails with the system's reason.
TEST_F(RemovalTest, ACopyOntoAFullDiskLeavesNoFileThere) {
    SmallFileSystem small(64);
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk copy is not tested here";
    WriteFileBytes(dir.File("big.bin"), std::string(300 * 1024, 'n'));
    const std::string destination = small.WindowsPath() + "\\big.bin";
    AddCommand("copy \"big.bin\" \"" + small.WindowsPath() + "\"");
    AddCommand("copy \"big.bin\" \"" + small.WindowsPath() + "\"");
    // Reset so the count shows exactly the two failed copies.
    dlg->RemovalFailures = 0;

    dlg->RemoveFiles();

    const std::string failed = "  Unable to Copy file: big.bin to " + destination;
    const std::string reason = "  -> " + SystemErrorText(ERROR_DISK_FULL);
    // Both attempts log the same two lines: the first leaves no partial file that the second would
    // report as "already exists".
    std::vector<std::string> expected = {"Removing Files (2)...", failed, reason, failed, reason};
    EXPECT_EQ(expected, Log());
    EXPECT_EQ(2, dlg->RemovalFailures);
    EXPECT_FALSE(PathExists(destination)) << "the cut-off copy stayed";
    EXPECT_TRUE(FolderEntries(small.WindowsPath()).empty());
}

// An overwrite keeps the attributes of the file it replaces, and writes over a file that
// another program holds open with reading and writing shared; one held for reading only
// stays as it was, and so does a read-only one; the system's reason follows each failure,
// and each counts. No temporary file stays.
TEST_F(RemovalTest, AnOverwriteKeepsAttributesAndWritesOverAFileHeldOpen) {
    const std::string folder = A("Installed");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> expected = {"Removing Files (" + std::to_string(std::size(kittest::kOverwriteTargets)) +
                                         ")..."};
    std::vector<std::string> names;
    int failures = 0;
    std::vector<std::unique_ptr<kittest::PlacedTarget>> targets;
    // Each target is set up as the table describes and held open as its sharing says; the expected
    // lines follow its outcome, with one line for an overwrite and two for a failure, which is
    // also counted.
    for (const kittest::OverwriteTarget& target : kittest::kOverwriteTargets) {
        const std::string name = target.name;
        WriteFileBytes(dir.File(name), "new");
        targets.push_back(std::make_unique<kittest::PlacedTarget>(folder + "\\" + name, target));
        ASSERT_EQ(targets.back()->Held(), target.sharing != kittest::kNotHeld) << name;
        AddCommand("overwrite \"" + name + "\" \"%AppData%\\Installed\"");
        if (target.overwritten) {
            expected.push_back("  File overwritten: " + name + " over " + folder + "\\" + name);
        } else {
            expected.push_back("  Unable to overwrite file: " + name + " over " + folder + "\\" + name);
            expected.push_back("  -> " + SystemErrorText(target.error));
            ++failures;
        }
        names.push_back(name);
    }
    dlg->RemovalFailures = 0;

    dlg->RemoveFiles();
    // The placed targets are destroyed after the removal and before the files and folder are
    // checked.
    targets.clear();

    EXPECT_EQ(expected, Log());
    EXPECT_EQ(failures, dlg->RemovalFailures);
    for (const kittest::OverwriteTarget& target : kittest::kOverwriteTargets)
        kittest::ExpectOverwriteOutcome(folder + "\\" + target.name, target, "new");
    // Sorted so the comparison does not depend on the table's order; an extra entry, such as a
    // temporary file, fails it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, FolderEntries(folder)) << "a temporary file stayed";
}

TEST_F(RemovalTest, DeletingTheUninstallersOwnLogStartsANewOne) {
    dlg->WriteLog("line of the start-up");
    // The count and "Deleting file:" lines go into the log that is then deleted, so the success
    // line is the first of a new log and the only line read back.
    AddCommand("delete \"" + dlg->LogFile + "\"");
    dlg->RemoveFiles();
    EXPECT_EQ(std::vector<std::string>{"  File deleted successfully"}, Log());
}

TEST_F(RemovalTest, DeleteFileLoggedReportsEachOutcome) {
    WriteFileBytes(A("a.txt"), "a");
    dlg->DeleteFileLogged(A("a.txt"));
    dlg->DeleteFileLogged(A("a.txt"));
    // A folder is reported as "File not found", like the file already deleted by the call before.
    dlg->DeleteFileLogged(dlg->AppDataDir);

    std::vector<std::string> expected = {
        "Deleting file: " + A("a.txt"), "  File deleted successfully",
        "Deleting file: " + A("a.txt"), "  File not found",
        "Deleting file: " + dlg->AppDataDir, "  File not found",
    };
    EXPECT_EQ(expected, Log());
    EXPECT_FALSE(PathExists(A("a.txt")));
}

// A file that another program holds open without sharing cannot be deleted; the line
// then starts with four blanks and the system's reason follows.
TEST_F(RemovalTest, AFileThatCannotBeDeletedLogsTheSystemsReason) {
    WriteFileBytes(A("busy.txt"), "b");
    // Share mode 0 makes the delete fail with a sharing violation while the handle is open.
    HANDLE held = CreateFileA(A("busy.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    dlg->DeleteFileLogged(A("busy.txt"));
    CloseHandle(held);

    std::vector<std::string> log = Log();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("Deleting file: " + A("busy.txt"), log[0]);
    EXPECT_EQ("    Unable not delete file", log[1]);
    EXPECT_EQ("  -> " + SystemErrorText(ERROR_SHARING_VIOLATION), log[2]);
    EXPECT_TRUE(PathExists(A("busy.txt")));
}

// With both options off, only the command step runs: no shortcut or registry lines follow the
// commands.
TEST_F(RemovalTest, RunUnInstallationWithBothOptionsOffRunsOnlyTheCommands) {
    dlg->OptAddToStart = false;
    dlg->OptUnInstall = false;
    WriteFileBytes(A("a.txt"), "a");
    AddCommand("delete \"%AppData%\\a.txt\"");
    dlg->RunUnInstallation();
    std::vector<std::string> expected = {"Removing Files (1)...", "Deleting file: " + A("a.txt"),
                                         "  File deleted successfully"};
    EXPECT_EQ(expected, Log());
}

// A failure to write the log inside a removal step reaches the step's handler, whose own
// line fails too, so the failure leaves the removal.
TEST_F(RemovalTest, ALogThatCannotBeWrittenStopsTheRemoval) {
    // A folder of the log's name makes every log write fail, starting with the count line, before
    // any command runs; the step handler's own line fails too, so EInOutError leaves
    // RunUnInstallation and a.txt stays.
    CreateDirectoryA(dlg->LogFile.c_str(), nullptr);
    WriteFileBytes(A("a.txt"), "a");
    AddCommand("delete \"%AppData%\\a.txt\"");
    dlg->OptAddToStart = false;
    dlg->OptUnInstall = false;
    EXPECT_THROW(dlg->RunUnInstallation(), EInOutError);
    EXPECT_TRUE(PathExists(A("a.txt")));
}

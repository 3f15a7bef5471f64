// Removal of the Start-menu folder and of the Add/Remove Programs entry, on the machine's
// all-users programs folder and its HKLM Uninstall key (KIT_SHARED_REGISTRY), each test
// under a FolderName of its own.
#include "Application.h"
#include "ForeignPlaces.h"
#include "MyLib.h"
#include "OtherDriveLetter.h"
#include "UninstallTestHelpers.h"
#include <shlobj.h>

using untest::DialogTest;

namespace {

// Each test's entry key is this prefix followed directly by the dialog's FolderName, since the
// prefix already ends in a backslash; an empty FolderName thus gives the machine's whole Uninstall
// key, the case the empty-name test guards against.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Ties the Start-menu folder and the Uninstall entry to one FolderName made unique per test, so
// the helpers below and TearDown always work on the same pair of places.
class EntriesTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The all-users Programs folder of the Start menu; the assertion stops SetUp on an empty
        // result, because folder would then become "\<name>" at the root of the current drive.
        programs = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS, false);
        ASSERT_NE("", programs);
        // A fresh name per test keeps leftovers of one test, or of an installed copy, out of
        // another test's folder and key.
        dlg->FolderName = untest::UniqueName("KitUnInst-");
        folder = programs + "\\" + dlg->FolderName;
        key = kUninstallKey + dlg->FolderName;
    }
    // Removes whatever a test left behind; it sees only the current values of folder and key,
    // which the loop tests reassign, so those tests also clean up each case themselves.
    void TearDown() override {
        RemoveTree(folder);
        Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
    }
    void MakeStartMenuFolder(const std::vector<std::string>& files) {
        // CreateDirectoryA fails on an existing folder, so this fixes the precondition that the
        // folder is new; callers that reuse it remove it first.
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        // The files hold plain bytes, not shortcuts; the first tests still expect an UnInstall.lnk
        // made this way to be deleted along with the others.
        for (const std::string& name : files) WriteFileBytes(folder + "\\" + name, "link");
    }
    // The two-level subkey lets the tests tell a removal of the whole tree apart from one that
    // only clears values or leaves part of it.
    void MakeEntry() {
        untest::SetRegString(HKEY_LOCAL_MACHINE, key, "DisplayName", "Kit test");
        untest::SetRegString(HKEY_LOCAL_MACHINE, key + "\\Sub\\Deeper", "Value", "x");
    }
    // Removes an entry whose UninstallString, of the type given, is the command given, with
    // an empty log and no failure before.
    void RemoveEntryThatStarts(const std::string& command, DWORD type = REG_SZ) {
        // The entry must exist before its UninstallString can be set; the log and the failure
        // count are then cleared so that the caller's checks see only this removal.
        MakeEntry();
        // Returns before the removal when the value could not be written, so no case runs on an
        // entry without its UninstallString.
        ASSERT_NO_FATAL_FAILURE(SetUninstallString(command, type));
        ForgetEarlierRemovals();
        dlg->RemoveFromAddRemovePrograms();
    }
    // Removes a Start-menu folder whose UnInstall.lnk starts the program given (no
    // UnInstall.lnk when it is empty), with an empty log and no failure before.
    void RemoveFolderWhoseUninstallShortcutStarts(const std::string& program) {
        // The loop tests call this once per case on the same folder; removing it first lets
        // MakeStartMenuFolder create it again for every case after the first.
        RemoveTree(folder);
        MakeStartMenuFolder({"Welcome.lnk", "Redadirediv.lnk"});
        if (!program.empty()) {
            ASSERT_TRUE(CreateShortcut(program, folder, "UnInstall.lnk", false));
        }
        ForgetEarlierRemovals();
        dlg->RemoveDirFromStartup();
    }
    // Opens the key in the 32-bit registry view and writes the value with the given type; the
    // length counts the terminating zero, so an empty command still stores one zero byte.
    void SetUninstallString(const std::string& command, DWORD type) {
        HKEY entry = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &entry));
        LSTATUS set = RegSetValueExA(entry, "UninstallString", 0, type, reinterpret_cast<const BYTE*>(command.c_str()),
                                     static_cast<DWORD>(command.size() + 1));
        // The key is closed before the result is asserted, so a failed write does not leave the
        // handle open.
        RegCloseKey(entry);
        ASSERT_EQ(ERROR_SUCCESS, set);
    }
    // Deleting the log file empties what Log() reads; RemovalFailures is reset because each
    // removal call adds its failures to it.
    void ForgetEarlierRemovals() {
        DeleteFileA(dlg->LogFile.c_str());
        dlg->RemovalFailures = 0;
    }

    std::string programs;
    std::string folder;
    std::string key;
};

// Empties a folder while it lives, keeping what it held in a scratch folder of the same
// drive; at the end the folder is made again if need be and gets its entries back.
class EmptiedFolder {
public:
    // Moves every entry except "." and ".." into kept_; moved_ records only those that moved, so
    // the destructor returns exactly those, while an entry that could not move stays and is
    // reported.
    explicit EmptiedFolder(const std::string& folder) : folder_(folder) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((folder_ + "\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (MoveFileA((folder_ + "\\" + name).c_str(), kept_.File(name).c_str()))
                moved_.push_back(name);
            else
                ADD_FAILURE() << "cannot move " << name << " out of " << folder_;
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    // Runs before the members are destroyed, so kept_ still holds the entries while they are moved
    // back.
    ~EmptiedFolder() {
        // The code under test may have removed the folder; when it still exists this call fails,
        // and its result is ignored.
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (const std::string& name : moved_)
            if (!MoveFileA(kept_.File(name).c_str(), (folder_ + "\\" + name).c_str()))
                ADD_FAILURE() << "cannot put " << name << " back into " << folder_;
    }
    // A copy would try to move the same names back a second time.
    EmptiedFolder(const EmptiedFolder&) = delete;
    EmptiedFolder& operator=(const EmptiedFolder&) = delete;

private:
    std::string folder_;
    ScratchDir kept_;
    std::vector<std::string> moved_;
};

}  // namespace

// Shows the fixed order of a removal: the three names, each with its result, then the folder.
TEST_F(EntriesTest, RemovesTheThreeShortcutsAndTheEmptiedFolder) {
    MakeStartMenuFolder({"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"});
    dlg->RemoveDirFromStartup();

    std::vector<std::string> expected = {
        "Removing Shortcuts from the Start button: " + folder,
        "Deleting file: " + folder + "\\Welcome.lnk",     "  File deleted successfully",
        "Deleting file: " + folder + "\\Redadirediv.lnk", "  File deleted successfully",
        "Deleting file: " + folder + "\\UnInstall.lnk",   "  File deleted successfully",
        "Removing Folder: " + folder,                     "  Folder removed successfully",
    };
    EXPECT_EQ(expected, Log());
    EXPECT_FALSE(PathExists(folder));
}

// Welcome.lnk is missing and the removal goes on with the next name; Other.txt keeps the folder
// from being removed, and the log gives the system's text for ERROR_DIR_NOT_EMPTY.
TEST_F(EntriesTest, AFolderHoldingAnotherFileKeepsItAndSaysWhy) {
    MakeStartMenuFolder({"Redadirediv.lnk", "UnInstall.lnk", "Other.txt"});
    dlg->RemoveDirFromStartup();

    std::vector<std::string> expected = {
        "Removing Shortcuts from the Start button: " + folder,
        "Deleting file: " + folder + "\\Welcome.lnk",     "  File not found",
        "Deleting file: " + folder + "\\Redadirediv.lnk", "  File deleted successfully",
        "Deleting file: " + folder + "\\UnInstall.lnk",   "  File deleted successfully",
        "Removing Folder: " + folder,                     "  Unable to remove Folder",
        "  -> " + SystemErrorText(ERROR_DIR_NOT_EMPTY),
    };
    EXPECT_EQ(expected, Log());
    // Guards the comparison above: with an empty system text the expected line would be only "  ->
    // ".
    EXPECT_NE("", SystemErrorText(ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ("link", ReadFileBytes(folder + "\\Other.txt"));
    EXPECT_FALSE(PathExists(folder + "\\UnInstall.lnk"));
}

// A shortcut that stays is a failure of the removal; one that is not there and a folder kept
// for another file in it are none.
TEST_F(EntriesTest, AShortcutThatStaysCountsAsAFailure) {
    // First half: a missing Welcome.lnk and a folder kept for Other.txt add nothing to
    // RemovalFailures.
    MakeStartMenuFolder({"Redadirediv.lnk", "UnInstall.lnk", "Other.txt"});
    dlg->RemoveDirFromStartup();
    EXPECT_EQ(0, dlg->RemovalFailures);

    RemoveTree(folder);
    MakeStartMenuFolder({"UnInstall.lnk"});
    // A share mode of 0 opens the file exclusively, so while it is held the file cannot be
    // deleted; the handle is closed only after the removal has run.
    HANDLE held = CreateFileA((folder + "\\UnInstall.lnk").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    dlg->RemoveDirFromStartup();
    CloseHandle(held);
    EXPECT_EQ(1, dlg->RemovalFailures);
    EXPECT_TRUE(PathExists(folder + "\\UnInstall.lnk"));
}

// While it lives, opening a key for its deletion is refused, as Windows refuses it to a user
// without the right to delete below HKEY_LOCAL_MACHINE (Wine does not enforce a key's
// security); the key can still be read.
class DeletionDenied {
public:
    // The destructor passes nullptr, so the refusal lasts only as long as this object.
    DeletionDenied() { SetRegistryDeletionOpener(Refuse); }
    ~DeletionDenied() { SetRegistryDeletionOpener(nullptr); }
    DeletionDenied(const DeletionDenied&) = delete;
    DeletionDenied& operator=(const DeletionDenied&) = delete;

private:
    // Has the parameter list of RegOpenKeyExA; it returns ERROR_ACCESS_DENIED and does not touch
    // the handle it is given.
    static LSTATUS WINAPI Refuse(HKEY, LPCSTR, DWORD, REGSAM, PHKEY) { return ERROR_ACCESS_DENIED; }
};

// An entry that is still there after its deletion failed is a failure of the removal; a
// missing entry is none.
TEST_F(EntriesTest, AnEntryThatStaysCountsAsAFailure) {
    // No entry has been made yet, so this call removes nothing and must count no failure.
    dlg->RemoveFromAddRemovePrograms();
    EXPECT_EQ(0, dlg->RemovalFailures) << "no entry";

    MakeEntry();
    {
        // The block limits the refusal to this one removal, before the assertions and TearDown
        // run.
        DeletionDenied denied;
        // Clears the lines of the earlier call so that Log() holds only the refused removal.
        DeleteFileA(dlg->LogFile.c_str());
        dlg->RemoveFromAddRemovePrograms();
    }
    EXPECT_EQ(1, dlg->RemovalFailures);
    // The deepest subkey still being there shows that nothing in the tree was removed.
    EXPECT_TRUE(untest::KeyExists(HKEY_LOCAL_MACHINE, key + "\\Sub\\Deeper"));
    EXPECT_EQ((std::vector<std::string>{"Remove App. from Add Remove Programs: " + key,
                                        "  Enable to Delete Key from Registry: " + key}),
              Log());
}

TEST_F(EntriesTest, RemovesTheEntryWithItsSubkeys) {
    MakeEntry();
    dlg->RemoveFromAddRemovePrograms();
    EXPECT_EQ(std::vector<std::string>{"Remove App. from Add Remove Programs: " + key}, Log());
    EXPECT_FALSE(untest::KeyExists(HKEY_LOCAL_MACHINE, key));
}

// A second run finds the folder gone and logs so; the missing key gives the same second line as
// the refused deletion, although a missing entry counts no failure.
TEST_F(EntriesTest, ASecondRunFindsNeitherFolderNorKey) {
    MakeStartMenuFolder({"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"});
    MakeEntry();
    dlg->RemoveDirFromStartup();
    dlg->RemoveFromAddRemovePrograms();
    DeleteFileA(dlg->LogFile.c_str());

    dlg->RemoveDirFromStartup();
    dlg->RemoveFromAddRemovePrograms();

    std::vector<std::string> expected = {
        "Removing Shortcuts from the Start button: " + folder,
        "  Folder does not exists: " + folder,
        "Remove App. from Add Remove Programs: " + key,
        "  Enable to Delete Key from Registry: " + key,
    };
    EXPECT_EQ(expected, Log());
}

// With both options off, RunUnInstallation logs only the heading of the file step for zero
// commands, and the folder and key are left as they were.
TEST_F(EntriesTest, OptionsOffSkipTheirStepsWithoutALine) {
    MakeStartMenuFolder({"UnInstall.lnk"});
    MakeEntry();
    dlg->OptAddToStart = false;
    dlg->OptUnInstall = false;
    dlg->RunUnInstallation();
    EXPECT_EQ(std::vector<std::string>{"Removing Files (0)..."}, Log());
    EXPECT_TRUE(PathExists(folder + "\\UnInstall.lnk"));
    EXPECT_TRUE(untest::KeyExists(HKEY_LOCAL_MACHINE, key));
}

TEST_F(EntriesTest, AFailedCommandDoesNotStopTheLaterSteps) {
    MakeStartMenuFolder({"UnInstall.lnk"});
    MakeEntry();
    dlg->OptAddToStart = true;
    dlg->OptUnInstall = true;
    // Builds a copy command whose target folder cannot be created; the exception is logged and the
    // folder and entry steps still run afterwards.
    AddCommand("copy \"src.txt\"");
    dlg->RunUnInstallation();

    std::vector<std::string> expected = {
        "Removing Files (1)...",
        "  Creating folder: ",
        "Exception in TUnInstMainDlg.RemoveFiles(): Unable to create directory",
        "Removing Shortcuts from the Start button: " + folder,
        "Deleting file: " + folder + "\\Welcome.lnk",     "  File not found",
        "Deleting file: " + folder + "\\Redadirediv.lnk", "  File not found",
        "Deleting file: " + folder + "\\UnInstall.lnk",   "  File deleted successfully",
        "Removing Folder: " + folder,                     "  Folder removed successfully",
        "Remove App. from Add Remove Programs: " + key,
    };
    EXPECT_EQ(expected, Log());
    EXPECT_FALSE(PathExists(folder));
    EXPECT_FALSE(untest::KeyExists(HKEY_LOCAL_MACHINE, key));
}

// An empty FolderName would name the all-users programs folder itself and the Uninstall
// key of the whole machine: both steps leave everything there alone.
TEST_F(EntriesTest, AnEmptyFolderNameRemovesNothing) {
    // A sibling entry under Uninstall, which any deletion of the whole Uninstall key would take
    // with it.
    std::string sentinelName = untest::UniqueName("KitUnInstSentinel-");
    std::string sentinelKey = kUninstallKey + sentinelName;
    untest::SetRegString(HKEY_LOCAL_MACHINE, sentinelKey, "DisplayName", "another program");
    // Sits where a removal of "<programs>\" + "" would delete UnInstall.lnk; it is made only when
    // missing and deleted afterwards only in that case, so a file already there stays.
    std::string sentinelLink = programs + "\\UnInstall.lnk";
    bool hadLink = PathExists(sentinelLink);
    if (!hadLink) WriteFileBytes(sentinelLink, "link of the machine");

    dlg->FolderName = "";
    dlg->RemoveDirFromStartup();
    dlg->RemoveFromAddRemovePrograms();

    // The results are taken before the cleanup, so the sentinels are removed even when the
    // expectations below fail.
    bool linkKept = PathExists(sentinelLink);
    bool keyKept = untest::KeyExists(HKEY_LOCAL_MACHINE, sentinelKey);
    if (!hadLink) DeleteFileA(sentinelLink.c_str());
    Registry(HKEY_LOCAL_MACHINE).DeleteKey(sentinelKey);

    EXPECT_TRUE(linkKept);
    EXPECT_TRUE(keyKept);
    EXPECT_TRUE(DirectoryExists(programs));
    std::vector<std::string> expected = {
        "Removing Shortcuts from the Start button skipped: FolderName \"\" is not a plain folder name",
        "Remove App. from Add Remove Programs skipped: FolderName \"\" is not a plain folder name",
    };
    EXPECT_EQ(expected, Log());
}

// "\" names the Uninstall key itself, "." and "..\Programs" the programs folder, "..\.."
// ProgramData\Microsoft\Windows: both steps leave every such place alone.
TEST_F(EntriesTest, ANameThatIsNotOneFolderRemovesNothing) {
    // FolderNameCases lists both kinds; this test takes the cases that are not plain names, with a
    // fresh ForeignPlaces snapshot and an empty log for each.
    for (const FolderNameCase& c : FolderNameCases()) {
        if (c.plain) continue;
        SCOPED_TRACE("FolderName \"" + c.name + "\"");
        ForeignPlaces foreign;
        DeleteFileA(dlg->LogFile.c_str());
        dlg->FolderName = c.name;
        dlg->RemoveDirFromStartup();
        dlg->RemoveFromAddRemovePrograms();

        std::vector<std::string> expected = {
            "Removing Shortcuts from the Start button skipped: FolderName \"" + c.name +
                "\" is not a plain folder name",
            "Remove App. from Add Remove Programs skipped: FolderName \"" + c.name + "\" is not a plain folder name",
        };
        EXPECT_EQ(expected, Log());
        // An empty list means no place that ForeignPlaces watches was changed by either step.
        EXPECT_EQ(std::vector<std::string>(), foreign.Changes());
    }
}

TEST_F(EntriesTest, PlainNamesWithBlanksDotsAndAccentsLoseFolderShortcutsAndEntry) {
    for (const FolderNameCase& c : FolderNameCases()) {
        if (!c.plain) continue;
        SCOPED_TRACE("FolderName \"" + c.name + "\"");
        dlg->FolderName = c.name;
        // folder and key are set to this case's name so that the helpers and TearDown work on it;
        // leftovers from an earlier run are removed before the snapshot is taken.
        folder = programs + "\\" + c.name;
        key = kUninstallKey + c.name;
        RemoveTree(folder);
        Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
        ForeignPlaces foreign;
        DeleteFileA(dlg->LogFile.c_str());
        MakeStartMenuFolder({"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"});
        MakeEntry();
        dlg->RemoveDirFromStartup();
        dlg->RemoveFromAddRemovePrograms();

        std::vector<std::string> expected = {
            "Removing Shortcuts from the Start button: " + folder,
            "Deleting file: " + folder + "\\Welcome.lnk",     "  File deleted successfully",
            "Deleting file: " + folder + "\\Redadirediv.lnk", "  File deleted successfully",
            "Deleting file: " + folder + "\\UnInstall.lnk",   "  File deleted successfully",
            "Removing Folder: " + folder,                     "  Folder removed successfully",
            "Remove App. from Add Remove Programs: " + key,
        };
        EXPECT_EQ(expected, Log());
        EXPECT_FALSE(PathExists(folder));
        EXPECT_FALSE(untest::KeyExists(HKEY_LOCAL_MACHINE, key));
        EXPECT_EQ(std::vector<std::string>(), foreign.Changes());
        // TearDown sees only the last case's names, so each case removes its own folder and key
        // here.
        RemoveTree(folder);
        Registry(HKEY_LOCAL_MACHINE).DeleteKey(key);
    }
}

// Windows drops the trailing dots and blanks of a path's last part, so "..." names the
// all-users programs folder itself: emptied, it would be removed as the product's folder.
TEST_F(EntriesTest, DotsOnlyLeaveAnEmptyProgramsFolderInPlace) {
    {
        // With the programs folder emptied, a removal that took "..." for the product folder would
        // succeed; the destructor at the end of the block puts its content back, even after a
        // failed assertion.
        EmptiedFolder emptied(programs);
        // Both checks must hold, or the folder's removal would fail for another reason and the
        // test would prove nothing.
        ASSERT_TRUE(IsFolderEmpty(programs) && CountFiles(programs + "\\*") == 0) << "the case this test is about";
        dlg->FolderName = "...";
        dlg->RemoveDirFromStartup();
        EXPECT_TRUE(DirectoryExists(programs)) << "the all-users programs folder was removed";
    }
    std::vector<std::string> expected = {
        "Removing Shortcuts from the Start button skipped: FolderName \"...\" is not a plain folder name",
    };
    EXPECT_EQ(expected, Log());
}

// ---- Places that start another uninstaller ---------------------------------------------
// The test program stands for the uninstaller: what starts it is its own to remove.

namespace {

std::string ThisProgram() { return App().ExeName(); }

// The program's folder without a trailing backslash.
std::string ThisProgramsFolder() { return ExcludeTrailingPathDelimiter(ExtractFilePath(ThisProgram())); }

// This program's path through a ".." step: "...\tests\..\tests\<program>".
std::string ThisProgramThroughDotDot() {
    const std::string folder = ThisProgramsFolder();
    // For C:\k\tests\t.exe the folder is C:\k\tests, and the result is C:\k\tests\..\tests\t.exe.
    return folder + "\\..\\" + ExtractFileName(folder) + "\\" + ExtractFileName(ThisProgram());
}

// This program's 8.3 form, which must differ from its path for a case to mean anything.
std::string ThisProgramsShortForm() {
    // EXPECT rather than ASSERT, since the helper returns a value; a failure is recorded and the
    // case still runs.
    const std::string shortForm = ShortPathOf(ThisProgram());
    EXPECT_NE("", shortForm);
    EXPECT_NE(ThisProgram(), shortForm) << "no short form";
    return shortForm;
}

std::string WithForwardSlashes(const std::string& path) { return ReplaceAll(path, "\\", "/"); }

// This program's path with ".EXE" in capitals.
std::string ThisProgramWithCapitalExtension() { return ChangeFileExt(ThisProgram(), ".EXE"); }

// One case of what an UninstallString or shortcut starts; type applies only to UninstallString
// cases and is REG_SZ unless given.
struct NamedProgram {
    const char* name;
    std::string path;
    DWORD type = REG_SZ;   // of an UninstallString
};

}  // namespace

// Every case names a program other than this one, and each must leave the entry intact and count
// one failure.
TEST_F(EntriesTest, AnEntryThatStartsAnotherUninstallerStaysAndCountsAsAFailure) {
    ScratchDir other;
    WriteFileBytes(other.File("Uninstall.exe"), "another installation's uninstaller");
    // Maps a drive letter onto the scratch folder, so the same uninstaller is reached by a second
    // path.
    OtherDriveLetter otherDrive(other.Path());
    ASSERT_TRUE(otherDrive.Made()) << otherDrive.Failure();
    // %APPDATA% now expands to the scratch folder, so the REG_EXPAND_SZ case names the other
    // uninstaller.
    untest::EnvVar appData("APPDATA", other.Path());
    untest::EnvVar thisFolder("KIT_THIS_PROGRAM_FOLDER", ThisProgramsFolder());
    // Stored as REG_SZ, this value is not expanded, so it does not name this program even though
    // the variable points to its folder.
    const std::string thisProgramByVariable = "\"%KIT_THIS_PROGRAM_FOLDER%\\" + ExtractFileName(ThisProgram()) + "\"";
    const NamedProgram cases[] = {
        {"another installation's uninstaller", other.File("Uninstall.exe")},
        {"the same, quoted", "\"" + other.File("Uninstall.exe") + "\""},
        {"the same, quoted, with /S", "\"" + other.File("Uninstall.exe") + "\" /S"},
        {"the same through another drive letter", otherDrive.Path("Uninstall.exe")},
        {"the same as REG_EXPAND_SZ", "\"%APPDATA%\\Uninstall.exe\"", REG_EXPAND_SZ},
        {"a program beside this one", ExtractFilePath(ThisProgram()) + "Uninstall.exe"},
        {"this program's path and more", ThisProgram() + ".old"},
        {"this program's path and more without a blank", ThisProgram() + "/S"},
        {"this program's folder", ThisProgramsFolder()},
        {"this program by a variable in a REG_SZ, which is not expanded", thisProgramByVariable},
    };
    for (const NamedProgram& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveEntryThatStarts(c.path, c.type);

        // RemoveEntryThatStarts resets the count, so each case is checked for exactly one failure.
        EXPECT_EQ(1, dlg->RemovalFailures);
        Registry entry(HKEY_LOCAL_MACHINE, KEY_READ);
        // Without the entry the checks below cannot read anything, so the case ends here.
        if (!entry.OpenKey(key, false)) {
            ADD_FAILURE() << "the entry was removed";
            continue;
        }
        // The value, the other value and the deepest subkey are all unchanged.
        EXPECT_EQ(c.path, entry.ReadString("UninstallString"));
        EXPECT_EQ("Kit test", entry.ReadString("DisplayName"));
        EXPECT_TRUE(untest::KeyExists(HKEY_LOCAL_MACHINE, key + "\\Sub\\Deeper"));
        std::vector<std::string> expected = {"Remove App. from Add Remove Programs: " + key,
                                             "  " + key + " belongs to another uninstaller: " + c.path};
        EXPECT_EQ(expected, Log());
    }
}

// Quotes, letter case, the way to the file and the arguments after it do not matter; an entry
// without a program is removed as one that names none.
TEST_F(EntriesTest, AnEntryThatStartsThisUninstallerOrNoneIsRemoved) {
    // Maps a drive letter onto this program's folder for the case that reaches it that way.
    OtherDriveLetter drive(ThisProgramsFolder());
    ASSERT_TRUE(drive.Made()) << drive.Failure();
    const std::string throughDrive = drive.Path(ExtractFileName(ThisProgram()));
    // APPDATA is set to the parent of this program's folder, so "%APPDATA%\<folder
    // name>\<program>" in the REG_EXPAND_SZ case expands back to this program.
    untest::EnvVar appData("APPDATA", ExcludeTrailingPathDelimiter(ExtractFilePath(ThisProgramsFolder())));
    const NamedProgram cases[] = {
        {"this program", ThisProgram()},
        {"quoted", "\"" + ThisProgram() + "\""},
        {"quoted, blanks around", "  \"" + ThisProgram() + "\" "},
        {"other letter case", UpperCase(ThisProgram())},
        {"through a .. step", ThisProgramThroughDotDot()},
        {"through another drive letter", throughDrive},
        {"its short form", ThisProgramsShortForm()},
        {"forward slashes", WithForwardSlashes(ThisProgram())},
        {"quoted, with /S", "\"" + ThisProgram() + "\" /S"},
        {"quoted, through another drive letter, with /S", "\"" + throughDrive + "\" /S"},
        {"unquoted, with /S", ThisProgram() + " /S"},
        {"unquoted, .EXE in capitals, with blanks and /S", ThisProgramWithCapitalExtension() + "  /S"},
        {"REG_EXPAND_SZ", "\"%APPDATA%\\" + ExtractFileName(ThisProgramsFolder()) + "\\" +
                              ExtractFileName(ThisProgram()) + "\"",
         REG_EXPAND_SZ},
        {"an empty value", ""},
    };
    for (const NamedProgram& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveEntryThatStarts(c.path, c.type);

        // Each case removes the whole entry with no failure and only the heading line in the log.
        EXPECT_EQ(0, dlg->RemovalFailures);
        EXPECT_FALSE(untest::KeyExists(HKEY_LOCAL_MACHINE, key));
        EXPECT_EQ(std::vector<std::string>{"Remove App. from Add Remove Programs: " + key}, Log());
    }
}

// A shortcut to another program keeps the folder and all three shortcuts, and counts one failure.
TEST_F(EntriesTest, AFolderWhoseUninstallShortcutStartsAnotherProgramStays) {
    ScratchDir other;
    WriteFileBytes(other.File("Uninstall.exe"), "another installation's uninstaller");
    OtherDriveLetter otherDrive(other.Path());
    ASSERT_TRUE(otherDrive.Made()) << otherDrive.Failure();
    const NamedProgram cases[] = {
        {"another installation's uninstaller", other.File("Uninstall.exe")},
        {"the same through another drive letter", otherDrive.Path("Uninstall.exe")},
        {"a program beside this one", ExtractFilePath(ThisProgram()) + "Uninstall.exe"},
    };
    for (const NamedProgram& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveFolderWhoseUninstallShortcutStarts(c.path));

        EXPECT_EQ(1, dlg->RemovalFailures);
        // All three shortcuts are still there, so nothing was deleted before the owner check.
        for (const char* link : {"Welcome.lnk", "Redadirediv.lnk", "UnInstall.lnk"})
            EXPECT_TRUE(PathExists(folder + "\\" + link)) << link;
        std::vector<std::string> expected = {"Removing Shortcuts from the Start button: " + folder,
                                             "  " + folder + " belongs to another uninstaller: " + c.path};
        EXPECT_EQ(expected, Log());
    }
}

// A shortcut that starts this program, in any letter case and by any way to its file, and a
// folder without one, go.
TEST_F(EntriesTest, AFolderWhoseUninstallShortcutStartsThisProgramOrIsMissingIsRemoved) {
    // The drive letter mapped onto this program's folder gives a second path to the same program.
    OtherDriveLetter drive(ThisProgramsFolder());
    ASSERT_TRUE(drive.Made()) << drive.Failure();
    const struct {
        const char* name;
        std::string target;   // empty: no UnInstall.lnk
    } cases[] = {
        {"this program", ThisProgram()},
        {"other letter case", UpperCase(ThisProgram())},
        {"through another drive letter", drive.Path(ExtractFileName(ThisProgram()))},
        {"its short form", ThisProgramsShortForm()},
        {"no UnInstall.lnk", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveFolderWhoseUninstallShortcutStarts(c.target));

        EXPECT_EQ(0, dlg->RemovalFailures);
        EXPECT_FALSE(PathExists(folder));
        std::vector<std::string> expected = {
            "Removing Shortcuts from the Start button: " + folder,
            "Deleting file: " + folder + "\\Welcome.lnk",     "  File deleted successfully",
            "Deleting file: " + folder + "\\Redadirediv.lnk", "  File deleted successfully",
            "Deleting file: " + folder + "\\UnInstall.lnk",   c.target.empty() ? "  File not found" : "  File deleted successfully",
            "Removing Folder: " + folder,                     "  Folder removed successfully",
        };
        EXPECT_EQ(expected, Log());
    }
}

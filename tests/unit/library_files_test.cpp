// Files and folders on real scratch folders: searches, counts, emptiness, masks, deletion,
// and placing a file for "copy" and "overwrite".
#include "LibraryTestHelpers.h"
#include "MyLib.h"
#include "OtherDriveLetter.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes one byte, then sets the attributes, so a read-only or system file is marked only once its
// content is in place. The default FILE_ATTRIBUTE_NORMAL clears any other attributes. A failed
// ASSERT here leaves only this helper, not the calling test, so callers go on with whatever was
// made.
void MakeFile(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    WriteFileBytes(path, "x");
    ASSERT_TRUE(PathExists(path)) << path;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
}

// The default attributes give a plain folder, and callers add HIDDEN, SYSTEM or READONLY next to
// FILE_ATTRIBUTE_DIRECTORY. CreateDirectoryA fails when the name is already taken or its parent
// folder is missing, so each folder has to be new.
void MakeFolder(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY) {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
}

// Runs the test body with the current folder set to a scratch folder.
class CurrentFolder {
public:
    // previous_ is read in the initializer list, before SetCurrentDirectoryA runs, so it holds the
    // folder to go back to. Whether the change succeeded is not checked.
    explicit CurrentFolder(const std::string& path) : previous_(GetCurrentDir()) {
        SetCurrentDirectoryA(path.c_str());
    }
    // Restores the saved folder so that later tests resolve relative paths as before. Declared
    // after a ScratchDir, it is destroyed first, so the process leaves the scratch folder before
    // that object goes.
    ~CurrentFolder() { SetCurrentDirectoryA(previous_.c_str()); }

private:
    std::string previous_;
};

}  // namespace

// The expected folder is the running executable's path up to its last backslash, without the
// backslash. For example, C:\Kit\t.exe gives C:\Kit, and every argument below must come out as
// C:\Kit\Setup.log.
TEST(ExeFolderFile, ProgramFolderWithTheFileNamePartOnly) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string exePath = exe;
    std::string folder = exePath.substr(0, exePath.find_last_of('\\'));
    EXPECT_EQ(ExeFolderFile("Setup.log"), folder + "\\Setup.log");
    // Whatever folder part the argument carries is dropped; only the name after it is kept.
    EXPECT_EQ(ExeFolderFile("C:\\Elsewhere\\Deeper\\Setup.log"), folder + "\\Setup.log");
    // A drive-relative name has no backslash, yet its "D:" is dropped as well, so a drive prefix
    // counts as a folder part too.
    EXPECT_EQ(ExeFolderFile("D:Setup.log"), folder + "\\Setup.log");
    // An empty name still yields the folder with its trailing backslash.
    EXPECT_EQ(ExeFolderFile(""), folder + "\\");
    // How the programs name their log.
    EXPECT_EQ(ChangeFileExt(ExeFolderFile(exePath), ".log"),
              ChangeFileExt(exePath, ".log"));
}

// The mask matches a folder and a file. The folder is passed over, and the result carries the
// mask's own folder part. A mask matching nothing, or one whose folder is missing, gives empty
// text.
TEST(FindFirstMatchingFile, FirstFileForTheMaskWithTheMasksFolder) {
    ScratchDir dir;
    MakeFolder(dir.File("VeridanSetup_folder.ini"));
    MakeFile(dir.File("VeridanSetup_en.ini"));
    MakeFile(dir.File("Other.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("VeridanSetup_*.ini")), dir.File("VeridanSetup_en.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.txt")), "");
    EXPECT_EQ(FindFirstMatchingFile(dir.File("missing\\*.ini")), "");
}

// Only folders match here, including "*", which also matches entries such as "." and "..". None of
// them counts, so the result is empty text.
TEST(FindFirstMatchingFile, MaskMatchingOnlyFoldersGivesEmptyText) {
    ScratchDir dir;
    MakeFolder(dir.File("Data.ini"));
    MakeFolder(dir.File("More.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.ini")), "");
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*")), "");
}

// Two scratch folders keep each search to a single candidate, so the hidden file and the system
// read-only file are each shown to be found on their own.
TEST(FindFirstMatchingFile, HiddenAndSystemFilesAreFound) {
    ScratchDir dir;
    MakeFile(dir.File("Hidden.ini"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.ini")), dir.File("Hidden.ini"));
    ScratchDir dir2;
    MakeFile(dir2.File("System.ini"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FindFirstMatchingFile(dir2.File("*.ini")), dir2.File("System.ini"));
}

// Without a folder part in the mask, the search runs in the current folder, and the result is the
// bare name with no folder added.
TEST(FindFirstMatchingFile, MaskWithoutFolderGivesTheBareName) {
    ScratchDir dir;
    MakeFile(dir.File("VeridanSetup_de.ini"));
    CurrentFolder current(dir.Path());
    EXPECT_EQ(FindFirstMatchingFile("VeridanSetup_*.ini"), "VeridanSetup_de.ini");
}

TEST(CountFiles, CountsHiddenSystemAndReadOnlyFilesButNeverFolders) {
    ScratchDir dir;
    MakeFile(dir.File("plain.exd"));
    MakeFile(dir.File("hidden.exd"), FILE_ATTRIBUTE_HIDDEN);
    MakeFile(dir.File("system.exd"), FILE_ATTRIBUTE_SYSTEM);
    MakeFile(dir.File("readonly.exd"), FILE_ATTRIBUTE_READONLY);
    MakeFile(dir.File("noext"));
    MakeFolder(dir.File("folder.exd"));
    MakeFolder(dir.File("sub"));
    MakeFile(dir.File("sub\\inside.exd"));
    EXPECT_EQ(CountFiles(dir.File("*.exd")), 4);
    EXPECT_EQ(CountFiles(dir.File("*.*")), 5);
    EXPECT_EQ(CountFiles(dir.File("*")), 5);
    EXPECT_EQ(CountFiles(dir.File("plain.exd")), 1);
    EXPECT_EQ(CountFiles(dir.File("*.txt")), 0);
    EXPECT_EQ(CountFiles(dir.File("missing\\*.*")), 0);
    EXPECT_EQ(CountFiles(""), 0);
}

// Of the seven folders, only one, two and readonly count, so the answer is 3. Hidden, system,
// with.ext and .dotted are excluded, and files never count. A trailing backslash gives the same 3.
// A folder without subfolders, and a missing folder, both give 0.
TEST(CountSubFolders, OnlyPlainFoldersWithoutExtension) {
    ScratchDir dir;
    MakeFolder(dir.File("one"));
    MakeFolder(dir.File("two"));
    MakeFolder(dir.File("hidden"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    MakeFolder(dir.File("system"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
    MakeFolder(dir.File("with.ext"));
    MakeFolder(dir.File(".dotted"));
    MakeFolder(dir.File("readonly"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    MakeFile(dir.File("fileNoExt"));
    MakeFile(dir.File("file.txt"));
    EXPECT_EQ(CountSubFolders(dir.Path()), 3);
    EXPECT_EQ(CountSubFolders(dir.Path() + "\\"), 3);
    EXPECT_EQ(CountSubFolders(dir.File("one")), 0);
    EXPECT_EQ(CountSubFolders(dir.File("missing")), 0);
}

// The rule checked case by case: any file, whatever its attributes or extension, makes a folder
// non-empty, as does a plain subfolder. Hidden, system and dotted subfolders are ignored.
TEST(IsFolderEmpty, FilesOrPlainSubfoldersMakeAFolderNonEmpty) {
    struct Case {
        const char* what;
        // Each lambda in the table captures nothing, so it converts to this plain function
        // pointer.
        void (*fill)(const ScratchDir& dir);
        bool empty;
    };
    const Case cases[] = {
        {"nothing", [](const ScratchDir&) {}, true},
        {"only a hidden subfolder",
         [](const ScratchDir& d) { MakeFolder(d.File("h"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN); },
         true},
        {"only a system subfolder",
         [](const ScratchDir& d) { MakeFolder(d.File("s"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM); },
         true},
        {"only a dotted subfolder", [](const ScratchDir& d) { MakeFolder(d.File("a.b")); }, true},
        {"hidden, system and dotted subfolders holding files",
         [](const ScratchDir& d) {
             // Files inside ignored subfolders do not count either, so the check does not look
             // into them.
             MakeFolder(d.File("a.b"));
             MakeFile(d.File("a.b\\f.txt"));
             MakeFolder(d.File("h"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
             MakeFile(d.File("h\\f.txt"));
         },
         true},
        {"a plain subfolder", [](const ScratchDir& d) { MakeFolder(d.File("sub")); }, false},
        {"a file", [](const ScratchDir& d) { MakeFile(d.File("f.txt")); }, false},
        {"a file without extension", [](const ScratchDir& d) { MakeFile(d.File("f")); }, false},
        {"a hidden file", [](const ScratchDir& d) { MakeFile(d.File("f.txt"), FILE_ATTRIBUTE_HIDDEN); }, false},
        {"a system file", [](const ScratchDir& d) { MakeFile(d.File("f.txt"), FILE_ATTRIBUTE_SYSTEM); }, false},
    };
    // Each case gets a fresh ScratchDir, so no entry made by an earlier case can change a later
    // answer.
    for (const Case& c : cases) {
        ScratchDir dir;
        c.fill(dir);
        EXPECT_EQ(IsFolderEmpty(dir.Path()), c.empty) << c.what;
        // The deletion passes the folder with its trailing "\".
        EXPECT_EQ(IsFolderEmpty(dir.Path() + "\\"), c.empty) << c.what << " (trailing \\)";
    }
}

// A folder that does not exist reports as empty, with or without a trailing backslash.
TEST(IsFolderEmpty, MissingFolderIsEmpty) {
    ScratchDir dir;
    EXPECT_TRUE(IsFolderEmpty(dir.File("missing")));
    EXPECT_TRUE(IsFolderEmpty(dir.File("missing\\")));
}

// Refused: the empty mask, masks that are wholly "*", "*." or ".*", and any mask whose last part
// is "." or "..", even behind a folder or a drive prefix. The same wildcards pass behind a folder.
// So do "...", a leading blank before "*", and a name that merely ends with a dot.
TEST(IsSafeDeleteMask, RefusedAndAcceptedMasks) {
    const struct {
        const char* mask;
        bool safe;
    } cases[] = {
        {"", false},
        {"*", false},
        {"*.", false},
        {".*", false},
        {".", false},
        {"..", false},
        {"C:\\Kit\\.", false},
        {"C:\\Kit\\..", false},
        {"C:.", false},
        {"C:..", false},
        // The whole-mask tests are exact: a folder part in front passes.
        {"C:\\Kit\\*", true},
        {"C:\\Kit\\*.", true},
        {"C:\\Kit\\.*", true},
        {"C:\\Kit\\*.*", true},
        {"*.*", true},
        {"*.exd", true},
        {"...", true},
        {"C:\\Kit\\...", true},
        {" *", true},
        {"a.", true},
    };
    // The mask is printed with each failure, because the table's cases differ only by that text.
    for (const auto& c : cases) EXPECT_EQ(IsSafeDeleteMask(c.mask), c.safe) << "mask " << c.mask;
}

// The cases show the order of the checks. A missing folder is reported first, then an empty
// folder, judged as IsFolderEmpty judges one, so a hidden subfolder holding a file still counts as
// empty. A refused mask comes last. Folder errors show the mask's folder part with its trailing
// backslash, which is empty text for a mask without a folder. The mask error shows the whole mask.
TEST(DeleteFilesByMask, ErrorTexts) {
    ScratchDir dir;
    ScratchDir empty;
    ScratchDir onlyHidden;
    MakeFolder(onlyHidden.File("cache"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    MakeFile(onlyHidden.File("cache\\a.exd"));
    ScratchDir full;
    MakeFile(full.File("a.exd"));
    const std::string missing = dir.File("missing");
    const struct {
        std::string mask;
        std::string error;
    } cases[] = {
        {"*.exd", "Folder not found: "},
        {"", "Folder not found: "},
        {"..", "Folder not found: "},
        {missing + "\\*.exd", "Folder not found: " + missing + "\\"},
        // A missing folder is reported before a refused mask.
        {missing + "\\..", "Folder not found: " + missing + "\\"},
        {empty.File("*.exd"), "Folder is empty: " + empty.Path() + "\\"},
        {empty.File(".."), "Folder is empty: " + empty.Path() + "\\"},
        {onlyHidden.File("*.exd"), "Folder is empty: " + onlyHidden.Path() + "\\"},
        {full.File(".."), "Bad Mask for Deleting Files: " + full.File("..")},
        {full.File("."), "Bad Mask for Deleting Files: " + full.File(".")},
    };
    for (const auto& c : cases) {
        // Pre-filled with "stale", so each expected text, including an empty one, proves the call
        // wrote the error itself.
        std::string error = "stale";
        // The third argument decides whether matching folders go too, as the next tests show. Both
        // flags are false here.
        DeleteFilesByMask(c.mask, false, false, error);
        EXPECT_EQ(error, c.error) << "mask " << c.mask;
    }
    // Neither the refused masks nor the "empty" folder with its hidden content lost a file.
    EXPECT_TRUE(PathExists(full.File("a.exd")));
    EXPECT_TRUE(PathExists(onlyHidden.File("cache\\a.exd")));
}

// Only matching files at the top level are deleted. A folder matching the mask stays with its
// content, and files inside subfolders are untouched. Success sets the error to empty text.
TEST(DeleteFilesByMask, DeletesMatchingFilesAndKeepsFolders) {
    ScratchDir dir;
    MakeFile(dir.File("a.exd"));
    MakeFile(dir.File("b.exd"));
    MakeFile(dir.File("keep.txt"));
    MakeFolder(dir.File("folder.exd"));
    MakeFile(dir.File("folder.exd\\inner.txt"));
    MakeFolder(dir.File("sub"));
    MakeFile(dir.File("sub\\keep.txt"));
    // Confirms that the setup made exactly two matching files, so a count of zero afterwards shows
    // they were deleted.
    ASSERT_EQ(CountFiles(dir.File("*.exd")), 2);

    std::string error = "stale";
    DeleteFilesByMask(dir.File("*.exd"), false, false, error);

    EXPECT_EQ(error, "");
    EXPECT_EQ(CountFiles(dir.File("*.exd")), 0);
    EXPECT_FALSE(PathExists(dir.File("a.exd")));
    EXPECT_FALSE(PathExists(dir.File("b.exd")));
    EXPECT_TRUE(PathExists(dir.File("keep.txt")));
    EXPECT_TRUE(DirectoryExists(dir.File("folder.exd")));
    EXPECT_TRUE(PathExists(dir.File("folder.exd\\inner.txt")));
    EXPECT_TRUE(PathExists(dir.File("sub\\keep.txt")));
}

// With the third argument true, folder.exd is removed although it still holds inner.txt, so
// matching folders go with their content.
TEST(DeleteFilesByMask, IncludingFoldersAlsoDeletesMatchingFolders) {
    ScratchDir dir;
    MakeFile(dir.File("a.exd"));
    MakeFile(dir.File("keep.txt"));
    MakeFolder(dir.File("folder.exd"));
    MakeFile(dir.File("folder.exd\\inner.txt"));

    std::string error = "stale";
    DeleteFilesByMask(dir.File("*.exd"), false, true, error);

    EXPECT_EQ(error, "");
    EXPECT_FALSE(PathExists(dir.File("a.exd")));
    EXPECT_FALSE(PathExists(dir.File("folder.exd")));
    EXPECT_TRUE(PathExists(dir.File("keep.txt")));
}

// A folder holding only files is not "Folder is empty", in line with IsFolderEmpty's rule for
// files, so the deletion goes ahead.
TEST(DeleteFilesByMask, FolderHoldingOnlyFilesIsNotEmpty) {
    ScratchDir dir;
    MakeFile(dir.File("only.exd"));
    std::string error = "stale";
    DeleteFilesByMask(dir.File("*.exd"), false, false, error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(PathExists(dir.File("only.exd")));
}

// ---- Whether two paths name the same file or folder -------------------------------------

// Every way to one file or folder gives the same; another file, a folder and its file, or a
// file beside it give another. Where a path cannot be opened, as a missing file cannot, only
// the text is compared, so another drive letter is not seen through.
TEST(SameFileOrFolder, EveryWayToOneFileAndNoOther) {
    ScratchDir dir;
    const std::string folder = dir.File("Long Folder Name");
    const std::string file = folder + "\\Long File Name.exe";
    const std::string other = folder + "\\Other File.exe";
    MakeFolder(folder);
    MakeFile(file);
    MakeFile(other);
    const std::string hardLink = dir.File("Hard Link.exe");
    ASSERT_TRUE(CreateHardLinkA(hardLink.c_str(), file.c_str(), nullptr)) << GetLastError();
    // The 8.3 form must differ from the long path, or the case below would only repeat "the file
    // itself". The ASSERT stops the test where the volume gives no short names.
    const std::string shortForm = ShortPathOf(file);
    ASSERT_NE("", shortForm);
    ASSERT_NE(file, shortForm);
    // drive.Path(x) names x under the scratch folder through a second drive letter. The test
    // cannot run unless that letter was made.
    OtherDriveLetter drive(dir.Path());
    ASSERT_TRUE(drive.Made()) << drive.Failure();
    const std::string missing = dir.File("missing.exe");

    const struct {
        const char* name;
        std::string a, b;
        bool same;
        // Defaults to false, so most rows can leave it out; it is set only in the row that holds
        // the file open.
        bool held = false;   // the file is held open without any sharing meanwhile
    } cases[] = {
        {"the file itself", file, file, true},
        {"through another drive letter", file, drive.Path("Long Folder Name\\Long File Name.exe"), true},
        {"its 8.3 form", file, shortForm, true},
        {"forward slashes", file, ReplaceAll(file, "\\", "/"), true},
        {".. and . steps", file, folder + "\\..\\Long Folder Name\\.\\Long File Name.exe", true},
        {"quoted, blanks around, other letter case", file, "  \"" + UpperCase(file) + "\" ", true},
        {"a hard link to it", file, hardLink, true},
        {"held without sharing, through another drive letter", file,
         drive.Path("Long Folder Name\\Long File Name.exe"), true, true},
        {"the folder through another drive letter, a trailing backslash", folder, drive.Path("Long Folder Name\\"),
         true},
        {"the scratch folder through another drive letter", dir.Path(), drive.Path(), true},
        {"the folder and its file", folder, file, false},
        {"another file beside it", file, other, false},
        {"another file through another drive letter", file, drive.Path("Long Folder Name\\Other File.exe"), false},
        {"its folder through another drive letter", file, drive.Path("Long Folder Name"), false},
        {"a missing file written another way", missing, ReplaceAll(folder + "\\..\\MISSING.exe", "\\", "/"), true},
        {"a missing file and another missing file", missing, dir.File("missing2.exe"), false},
        {"a missing file and the file", missing, file, false},
        {"a missing file through another drive letter", missing, drive.Path("missing.exe"), false},
        {"an empty path", "", "", false},
        {"the file and an empty path", file, "", false},
    };
    // SCOPED_TRACE names the failing row and its two paths. Each row is checked in both argument
    // orders, so the answer must not depend on which path comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.a + " and " + c.b);
        // For rows that do not hold the file, nullptr is passed and IsValid must report false. The
        // held row opens the file with share mode 0 and keeps it open through both comparisons.
        ScopedHandle held(c.held ? CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : nullptr);
        ASSERT_EQ(c.held, held.IsValid());
        EXPECT_EQ(c.same, SameFileOrFolder(c.a, c.b));
        EXPECT_EQ(c.same, SameFileOrFolder(c.b, c.a));
    }
}

// ---- Placing a file for "copy" and "overwrite" -----------------------------------------

namespace {

// Turns results into names so that EXPECT_STREQ prints a mismatch as words. "?" is for values
// outside the three listed.
const char* ResultName(PlaceResult result) {
    switch (result) {
    case PlaceResult::Placed: return "Placed";
    case PlaceResult::AlreadyThere: return "AlreadyThere";
    case PlaceResult::Failed: return "Failed";
    }
    return "?";
}

// A source folder and a destination folder of their own, so that whatever a placing leaves
// in the destination's folder can be listed.
struct PlaceFolders {
    // Members are initialized in declaration order, so dir exists before source and target are
    // built from it. The body then creates both folders. Its results are not checked; later writes
    // into them would fail instead.
    PlaceFolders() {
        CreateDirectoryA(source.c_str(), nullptr);
        CreateDirectoryA(target.c_str(), nullptr);
    }
    // Must stay declared ahead of source and target, which call dir.File in their initializers.
    ScratchDir dir;
    std::string source = dir.File("source");
    std::string target = dir.File("target");
};

}  // namespace

// What each mode does with what it finds at the destination; on a failure the thread's last
// error says why, and nothing but the destination's own name is left in its folder.
TEST(PlaceFile, EachModeWithWhatIsAtTheDestination) {
    // KeepExisting leaves any file it finds, even a hidden read-only one, and reports
    // AlreadyThere. A folder in the way makes it fail with ERROR_FILE_EXISTS. Replace writes over
    // a file, but fails on a folder with ERROR_ACCESS_DENIED.
    enum class There { Nothing, File, HiddenReadOnlyFile, Folder };
    const struct {
        const char* name;
        PlaceMode mode;
        There there;
        PlaceResult result;
        // nullptr means a folder must still stand at the destination.
        const char* bytes;   // at the destination afterwards; nullptr: a folder
        // Checked only for the rows that fail.
        DWORD error;         // the last error after a failure
    } cases[] = {
        {"copy to a free place", PlaceMode::KeepExisting, There::Nothing, PlaceResult::Placed, "new", 0},
        {"copy onto a file", PlaceMode::KeepExisting, There::File, PlaceResult::AlreadyThere, "old", 0},
        {"copy onto a hidden read-only file", PlaceMode::KeepExisting, There::HiddenReadOnlyFile,
         PlaceResult::AlreadyThere, "old", 0},
        {"copy onto a folder", PlaceMode::KeepExisting, There::Folder, PlaceResult::Failed, nullptr, ERROR_FILE_EXISTS},
        {"overwrite to a free place", PlaceMode::Replace, There::Nothing, PlaceResult::Placed, "new", 0},
        {"overwrite onto a file", PlaceMode::Replace, There::File, PlaceResult::Placed, "new", 0},
        {"overwrite onto a folder", PlaceMode::Replace, There::Folder, PlaceResult::Failed, nullptr,
         ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceFolders folders;
        const std::string source = folders.source + "\\a.txt";
        const std::string destination = folders.target + "\\a.txt";
        WriteFileBytes(source, "new");
        // MakeFolder with its default attributes puts a plain folder where the file would go.
        if (c.there == There::Folder) MakeFolder(destination);
        if (c.there == There::File || c.there == There::HiddenReadOnlyFile) WriteFileBytes(destination, "old");
        // The attributes are set after writing "old", because a read-only file could not be
        // written.
        if (c.there == There::HiddenReadOnlyFile)
            SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

        // Clearing the last error first means the value read afterwards comes from PlaceFile
        // alone.
        SetLastError(ERROR_SUCCESS);
        const PlaceResult result = PlaceFile(source, destination, c.mode);
        const DWORD error = GetLastError();

        EXPECT_STREQ(ResultName(result), ResultName(c.result));
        if (c.result == PlaceResult::Failed) {
            EXPECT_EQ(error, c.error);
        }
        if (c.bytes) {
            EXPECT_EQ(ReadFileBytes(destination), c.bytes);
        } else {
            EXPECT_TRUE(DirectoryExists(destination));
        }
        // Only the destination's own name may remain in the target folder, whatever the outcome,
        // so a temporary file left behind shows up here.
        EXPECT_EQ(FolderEntries(folders.target), std::vector<std::string>{"a.txt"}) << "a temporary file stayed";
        // No mode and no outcome alters the source.
        EXPECT_EQ(ReadFileBytes(source), "new");
    }
}

// A failure that comes before anything is written says why, and leaves nothing behind: a
// missing folder, a source that its program holds open without sharing.
TEST(PlaceFile, AFailureBeforeWritingSaysWhy) {
    // Both modes must give the same reasons. The loop runs each mode with fresh folders.
    for (PlaceMode mode : {PlaceMode::KeepExisting, PlaceMode::Replace}) {
        SCOPED_TRACE(mode == PlaceMode::Replace ? "overwrite" : "copy");
        PlaceFolders folders;
        const std::string source = folders.source + "\\a.txt";
        WriteFileBytes(source, "new");

        SetLastError(ERROR_SUCCESS);
        // The folder "missing" does not exist, so the call fails with ERROR_PATH_NOT_FOUND.
        EXPECT_EQ(PlaceFile(source, folders.target + "\\missing\\a.txt", mode), PlaceResult::Failed);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

        // Share mode 0 keeps every other opener out, so PlaceFile cannot read the source.
        HANDLE held = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        SetLastError(ERROR_SUCCESS);
        const PlaceResult result = PlaceFile(source, folders.target + "\\a.txt", mode);
        // Read before CloseHandle, because later calls may change the thread's last error.
        const DWORD error = GetLastError();
        CloseHandle(held);
        EXPECT_EQ(result, PlaceResult::Failed);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // Both failures left the target folder with no entry at all.
        EXPECT_TRUE(FolderEntries(folders.target).empty()) << "a file was left behind";
    }
}

// A source that cannot be read is no reason to call a file at the destination anything but
// there: a copy finds it there, an overwrite fails and leaves it as it was.
TEST(PlaceFile, AnUnreadableSourceLeavesTheFileThere) {
    PlaceFolders folders;
    const std::string source = folders.source + "\\a.txt";
    const std::string destination = folders.target + "\\a.txt";
    WriteFileBytes(source, "new");
    WriteFileBytes(destination, "old");
    HANDLE held = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // KeepExisting finds "old" there and reports AlreadyThere without needing to read the held
    // source.
    const PlaceResult copied = PlaceFile(source, destination, PlaceMode::KeepExisting);
    const PlaceResult overwritten = PlaceFile(source, destination, PlaceMode::Replace);
    // This is the overwrite's error, because it is read right after the second call.
    const DWORD error = GetLastError();
    CloseHandle(held);

    EXPECT_EQ(copied, PlaceResult::AlreadyThere);
    EXPECT_EQ(overwritten, PlaceResult::Failed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadFileBytes(destination), "old");
    EXPECT_EQ(FolderEntries(folders.target), std::vector<std::string>{"a.txt"}) << "a temporary file stayed";
}

// An overwrite keeps the replaced file's attributes and writes over a file that another
// program holds open with reading and writing shared; one held for reading only stays, and
// so does a read-only one, held open or not. Bytes held in memory are placed as a file's
// copy is, at a free place as over each of those files.
TEST(PlaceFile, AnOverwriteKeepsAttributesAndWritesOverAFileHeldOpen) {
    // The same checks run twice: once placing a copy of a file, once placing bytes held in memory
    // through PlaceFileBytes.
    for (bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes ? "bytes" : "a file's copy");
        PlaceFolders folders;
        // The lambda writes the source file even in the bytes branch, which never reads it. Either
        // way the destination gets "new".
        auto Place = [&](const std::string& name) {
            const std::string source = folders.source + "\\" + name;
            WriteFileBytes(source, "new");
            const std::string destination = folders.target + "\\" + name;
            return fromBytes ? PlaceFileBytes("new", destination, PlaceMode::Replace)
                             : PlaceFile(source, destination, PlaceMode::Replace);
        };
        EXPECT_EQ(Place("free.txt"), PlaceResult::Placed);
        EXPECT_EQ(ReadFileBytes(folders.target + "\\free.txt"), "new");
        // Gathers every name that should stay in the target folder, starting with the file placed
        // at a free spot.
        std::vector<std::string> names = {"free.txt"};
        for (const kittest::OverwriteTarget& target : kittest::kOverwriteTargets) {
            SCOPED_TRACE(target.name);
            const std::string destination = folders.target + "\\" + target.name;
            PlaceResult result;
            DWORD error;
            {
                // placed makes the destination described by target. While its sharing is not
                // kNotHeld, it holds that file open, and the ASSERT checks that this happened.
                kittest::PlacedTarget placed(destination, target);
                ASSERT_EQ(placed.Held(), target.sharing != kittest::kNotHeld);
                result = Place(target.name);
                // The last error is read inside the block, before placed is destroyed and can
                // change it.
                error = GetLastError();
            }
            EXPECT_EQ(result, target.overwritten ? PlaceResult::Placed : PlaceResult::Failed);
            if (!target.overwritten) {
                EXPECT_EQ(error, target.error);
            }
            // Runs after the holding handle is gone, so the file is checked as it now stands.
            kittest::ExpectOverwriteOutcome(destination, target, "new");
            names.push_back(target.name);
        }
        // Sorted so the check compares against a sorted listing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderEntries(folders.target), names) << "a temporary file stayed";
    }
}

// Where the new file does not fit, a copy leaves nothing at its destination and an overwrite
// leaves the file there byte for byte, also one held open with reading and writing shared,
// which is written over in place only once the new file has been seen to fit.
TEST(PlaceFile, ANewFileThatDoesNotFitLeavesNothingOrTheOldFile) {
    // Mounts a 64 KiB tmpfs, which is far smaller than the 300 KiB source written below. The test
    // is skipped where that mount cannot be made.
    SmallFileSystem small(64);
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs at " << small.UnixPath()
                     << " (needs root and mount rights): the full-disk placing is not tested here";
    ScratchDir dir;
    const std::string source = dir.File("big.bin");
    // 300 KiB of 'n' is too large for the 64 KiB file system, so every case must end in
    // ERROR_DISK_FULL.
    WriteFileBytes(source, std::string(300 * 1024, 'n'));
    // The byte-for-byte check compares against this text.
    const std::string installed = "the installed file, 27 byte";
    const struct {
        const char* name;
        PlaceMode mode;
        bool installedThere;
        DWORD sharing;   // of the program that holds the installed file open
    } cases[] = {
        {"copy", PlaceMode::KeepExisting, false, kittest::kNotHeld},
        {"overwrite of nothing", PlaceMode::Replace, false, kittest::kNotHeld},
        {"overwrite", PlaceMode::Replace, true, kittest::kNotHeld},
        {"overwrite of a file held open", PlaceMode::Replace, true, FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same destination serves every case. It is deleted at the end of each iteration, so a
        // case without an installed file really starts with nothing there.
        const std::string destination = small.WindowsPath() + "\\big.bin";
        if (c.installedThere) WriteFileBytes(destination, installed);
        HANDLE held = INVALID_HANDLE_VALUE;
        // Opened with reading and writing shared, so PlaceFile may still open the file, and the
        // test checks that the old bytes survive anyway. The result of CreateFileA is not checked.
        if (c.sharing != kittest::kNotHeld)
            held = CreateFileA(destination.c_str(), GENERIC_READ | GENERIC_WRITE, c.sharing, nullptr, OPEN_EXISTING,
                               0, nullptr);
        SetLastError(ERROR_SUCCESS);
        const PlaceResult result = PlaceFile(source, destination, c.mode);
        const DWORD error = GetLastError();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        EXPECT_EQ(result, PlaceResult::Failed);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
        // With an installed file, it keeps its 27 bytes and no temporary file remains. Without
        // one, the folder must be empty, so the cut-off copy was removed.
        if (c.installedThere) {
            EXPECT_EQ(ReadFileBytes(destination), installed);
            EXPECT_EQ(FolderEntries(small.WindowsPath()), std::vector<std::string>{"big.bin"})
                << "a temporary file stayed";
        } else {
            EXPECT_TRUE(FolderEntries(small.WindowsPath()).empty()) << "the cut-off copy stayed";
        }
        DeleteFileA(destination.c_str());
    }
}

// Both modes work in every folder where a copy can write the file, also where the folder's
// path leaves less room than GetTempFileName needs (14 characters), down to a name of one
// character.
TEST(PlaceFile, BothModesInAFolderNearTheLongestPath) {
    // Each destination is folder + "\\" + name. For example, 257 + 1 + 1 ("a"), 255 + 1 + 3
    // ("a.b") and 253 + 1 + 5 ("a.txt") all give 259, which is MAX_PATH - 1, the limit the ASSERT
    // checks.
    const struct {
        size_t length;   // of the folder's path
        const char* name;
    } cases[] = {
        {200, "a.txt"}, {246, "a.txt"}, {247, "a.txt"}, {250, "a.txt"}, {253, "a.txt"}, {255, "a.b"}, {257, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters and " + c.name);
        PlaceFolders folders;
        const std::string source = folders.source + "\\" + c.name;
        WriteFileBytes(source, "new");
        // MakeFolderOfLength returns a folder under target whose path has exactly the given
        // length.
        const std::string folder = MakeFolderOfLength(folders.target, c.length);
        ASSERT_TRUE(DirectoryExists(folder));
        const std::string destination = folder + "\\" + c.name;
        ASSERT_LE(destination.size(), static_cast<size_t>(MAX_PATH - 1));

        // A free spot first: KeepExisting must place the file.
        EXPECT_EQ(PlaceFile(source, destination, PlaceMode::KeepExisting), PlaceResult::Placed);
        EXPECT_EQ(ReadFileBytes(destination), "new");
        // The destination then gets different bytes and a hidden attribute, so the overwrite has
        // to replace the content and keep the attribute.
        WriteFileBytes(destination, "old");
        SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(PlaceFile(source, destination, PlaceMode::Replace), PlaceResult::Placed);
        EXPECT_EQ(ReadFileBytes(destination), "new");
        EXPECT_TRUE(GetFileAttributesA(destination.c_str()) & FILE_ATTRIBUTE_HIDDEN);
        // Only the placed name may remain, even where a temporary name had to be squeezed into the
        // little room left.
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{c.name}) << "a temporary file stayed";
    }
}

// Where the folder leaves room for a temporary name of one character only and the files "0"
// to "f" are there, the overwrite takes a name that no file bears, writes over none of those
// files and deletes none, also when it cannot read its source; with every such name taken it
// fails and changes nothing.
TEST(PlaceFile, TemporaryNamesTakeNoFileThatIsThere) {
    // A folder of 257 characters plus "\\a" reaches 259, leaving room for a temporary name of one
    // character only. Files "0" to "f" fill those names. Because "a" is among them, the
    // destination already exists and holds "there before: a".
    const struct {
        const char* name;
        bool oneNameFree;
        bool sourceHeld;   // by a program that shares nothing
        PlaceResult result;
        DWORD error;
    } cases[] = {
        {"one name free", true, false, PlaceResult::Placed, 0},
        {"every name taken", false, false, PlaceResult::Failed, ERROR_FILE_EXISTS},
        {"one name free, the source held", true, true, PlaceResult::Failed, ERROR_SHARING_VIOLATION},
        {"every name taken, the source held", false, true, PlaceResult::Failed, ERROR_FILE_EXISTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceFolders folders;
        const std::string source = folders.source + "\\a";
        WriteFileBytes(source, "new");
        const std::string folder = MakeFolderOfLength(folders.target, 257);
        const std::string destination = folder + "\\a";
        std::vector<std::string> names;
        // Skipping "7" leaves exactly one free name out of the sixteen.
        for (char digit : std::string("0123456789abcdef")) {
            const std::string name(1, digit);
            if (c.oneNameFree && name == "7") continue;
            WriteFileBytes(folder + "\\" + name, "there before: " + name);
            names.push_back(name);
        }
        // INVALID_HANDLE_VALUE stands for "not held", and the ASSERT checks that IsValid reports
        // false for it.
        ScopedHandle held(c.sourceHeld ? CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE);
        ASSERT_EQ(held.IsValid(), c.sourceHeld);

        SetLastError(ERROR_SUCCESS);
        // Where every name is taken, ERROR_FILE_EXISTS is reported even while the source is held.
        // The lack of a free name therefore wins over the sharing violation.
        const PlaceResult result = PlaceFile(source, destination, PlaceMode::Replace);
        const DWORD error = GetLastError();

        EXPECT_STREQ(ResultName(result), ResultName(c.result));
        if (c.result == PlaceResult::Failed) {
            EXPECT_EQ(error, c.error);
        }
        for (const std::string& name : names) {
            // Only "a" may change, and only when the overwrite succeeds. Every other file must
            // keep its "there before" text.
            const bool replaced = name == "a" && c.result == PlaceResult::Placed;
            EXPECT_EQ(ReadFileBytes(folder + "\\" + name), replaced ? "new" : "there before: " + name) << name;
        }
        // The names were pushed in the order "0" to "f", which is already ascending ASCII. So an
        // equal listing shows that no file was deleted and no temporary file stayed.
        EXPECT_EQ(FolderEntries(folder), names) << "a file was deleted or a temporary one stayed";
    }
}

// Files and folders on real scratch folders: searches, counts, emptiness, masks and deletion.
#include "MyLib.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {

void MakeFile(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    WriteFileBytes(path, "x");
    ASSERT_TRUE(PathExists(path)) << path;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
}

void MakeFolder(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY) {
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
}

// Runs the test body with the current folder set to a scratch folder.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path) : previous_(GetCurrentDir()) {
        SetCurrentDirectoryA(path.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(previous_.c_str()); }

private:
    std::string previous_;
};

}  // namespace

TEST(ExeFolderFile, ProgramFolderWithTheFileNamePartOnly) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string exePath = exe;
    std::string folder = exePath.substr(0, exePath.find_last_of('\\'));
    EXPECT_EQ(ExeFolderFile("Setup.log"), folder + "\\Setup.log");
    EXPECT_EQ(ExeFolderFile("C:\\Elsewhere\\Deeper\\Setup.log"), folder + "\\Setup.log");
    EXPECT_EQ(ExeFolderFile("D:Setup.log"), folder + "\\Setup.log");
    EXPECT_EQ(ExeFolderFile(""), folder + "\\");
    // How the programs name their log.
    EXPECT_EQ(ChangeFileExt(ExeFolderFile(exePath), ".log"),
              ChangeFileExt(exePath, ".log"));
}

TEST(FindFirstMatchingFile, FirstFileForTheMaskWithTheMasksFolder) {
    ScratchDir dir;
    MakeFolder(dir.File("VeridanSetup_folder.ini"));
    MakeFile(dir.File("VeridanSetup_en.ini"));
    MakeFile(dir.File("Other.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("VeridanSetup_*.ini")), dir.File("VeridanSetup_en.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.txt")), "");
    EXPECT_EQ(FindFirstMatchingFile(dir.File("missing\\*.ini")), "");
}

TEST(FindFirstMatchingFile, MaskMatchingOnlyFoldersGivesEmptyText) {
    ScratchDir dir;
    MakeFolder(dir.File("Data.ini"));
    MakeFolder(dir.File("More.ini"));
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.ini")), "");
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*")), "");
}

TEST(FindFirstMatchingFile, HiddenAndSystemFilesAreFound) {
    ScratchDir dir;
    MakeFile(dir.File("Hidden.ini"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(FindFirstMatchingFile(dir.File("*.ini")), dir.File("Hidden.ini"));
    ScratchDir dir2;
    MakeFile(dir2.File("System.ini"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FindFirstMatchingFile(dir2.File("*.ini")), dir2.File("System.ini"));
}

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

TEST(IsFolderEmpty, FilesOrPlainSubfoldersMakeAFolderNonEmpty) {
    struct Case {
        const char* what;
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
    for (const Case& c : cases) {
        ScratchDir dir;
        c.fill(dir);
        EXPECT_EQ(IsFolderEmpty(dir.Path()), c.empty) << c.what;
        // The deletion passes the folder with its trailing "\".
        EXPECT_EQ(IsFolderEmpty(dir.Path() + "\\"), c.empty) << c.what << " (trailing \\)";
    }
}

TEST(IsFolderEmpty, MissingFolderIsEmpty) {
    ScratchDir dir;
    EXPECT_TRUE(IsFolderEmpty(dir.File("missing")));
    EXPECT_TRUE(IsFolderEmpty(dir.File("missing\\")));
}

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
    for (const auto& c : cases) EXPECT_EQ(IsSafeDeleteMask(c.mask), c.safe) << "mask " << c.mask;
}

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
        std::string error = "stale";
        DeleteFilesByMask(c.mask, false, false, error);
        EXPECT_EQ(error, c.error) << "mask " << c.mask;
    }
    EXPECT_TRUE(PathExists(full.File("a.exd")));
    EXPECT_TRUE(PathExists(onlyHidden.File("cache\\a.exd")));
}

TEST(DeleteFilesByMask, DeletesMatchingFilesAndKeepsFolders) {
    ScratchDir dir;
    MakeFile(dir.File("a.exd"));
    MakeFile(dir.File("b.exd"));
    MakeFile(dir.File("keep.txt"));
    MakeFolder(dir.File("folder.exd"));
    MakeFile(dir.File("folder.exd\\inner.txt"));
    MakeFolder(dir.File("sub"));
    MakeFile(dir.File("sub\\keep.txt"));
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

TEST(DeleteFilesByMask, FolderHoldingOnlyFilesIsNotEmpty) {
    ScratchDir dir;
    MakeFile(dir.File("only.exd"));
    std::string error = "stale";
    DeleteFilesByMask(dir.File("*.exd"), false, false, error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(PathExists(dir.File("only.exd")));
}

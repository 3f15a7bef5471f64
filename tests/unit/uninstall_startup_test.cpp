// The uninstaller window as built, the reading of the installed configuration copy, and the
// start-up (FormCreate) run in this process, whose folder holds no "VeridanSetup.ini".
#include "Application.h"
#include "MyLib.h"
#include "UninstallTestHelpers.h"

using untest::DialogTest;
using untest::EnvVar;

namespace {

// Turns left, top, width and height into the RECT's edges: Rect(43, 184, 641, 233) gives right 684
// and bottom 417.
RECT Rect(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// Compares the four edges one by one, with what naming the control in each failing message.
void ExpectBounds(const RECT& expected, const RECT& actual, const char* what) {
    EXPECT_EQ(expected.left, actual.left) << what;
    EXPECT_EQ(expected.top, actual.top) << what;
    EXPECT_EQ(expected.right, actual.right) << what;
    EXPECT_EQ(expected.bottom, actual.bottom) << what;
}

class ReadInifileTest : public DialogTest {
protected:
    // Points ConfigFile into the scratch folder without writing it, so each test either writes the
    // file first or reads its absence.
    void SetUp() override {
        DialogTest::SetUp();
        dlg->ConfigFile = dir.File("VeridanSetup.ini");
    }
};

// The start-up in this process: AppData points into a scratch folder, the log is the test
// program's own log beside it.
class FormCreateTest : public testing::Test {
protected:
    // dir is declared before appData_, so it is built before this initializer asks it for a path.
    FormCreateTest() : appData_("AppData", dir.File("AppData")) {
        CreateDirectoryA(dir.File("AppData").c_str(), nullptr);
        // The exe's path with .log in place of its extension, which start-up is expected to take
        // as LogFile.
        logFile = ChangeFileExt(App().ExeName(), ".log");
    }
    // The destructor body runs before dlg is destroyed, so the timer that FormCreate arms is off
    // before StartUnInstalation could be reached.
    ~FormCreateTest() override {
        dlg.StartTimer.SetEnabled(false);
        // One test turns the log path into a folder and the others write a file there; only the
        // call that matches what is present removes it.
        RemoveDirectoryA(logFile.c_str());
        DeleteFileA(logFile.c_str());
    }
    void WriteMessages(const std::string& text) {
        // The messages file goes where start-up looks for it, below InstallDir, which must exist
        // first.
        CreateDirectoryA(dir.File("AppData\\Veridane").c_str(), nullptr);
        WriteFileBytes(dir.File("AppData\\Veridane\\English_Messages.txt"), text);
    }

    ScratchDir dir;
    EnvVar appData_;
    std::string logFile;
    TUnInstMainDlg dlg;
};

}  // namespace

TEST(UnInstWindow, IsBuiltAsDesigned) {
    TUnInstMainDlg dlg;
    HWND window = dlg.Handle();
    EXPECT_EQ("TUnInstMainDlg", untest::ClassOf(window));
    EXPECT_EQ(727, dlg.ClientWidth());
    EXPECT_EQ(470, dlg.ClientHeight());
    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), dlg.Color());
    EXPECT_EQ("MS Sans Serif", dlg.Font().name);
    EXPECT_EQ(13, dlg.Font().height);

    ExpectBounds(Rect(43, 184, 641, 233), dlg.LicensePanel.BoundsRect(), "LicensePanel");
    EXPECT_EQ(PanelBevel::Lowered, dlg.LicensePanel.BevelOuter());
    EXPECT_EQ(dlg.LicensePanel.Handle(), GetParent(dlg.MemoAccept.Handle()));
    // The memo sits one pixel in from each side of the panel: 641 - 2 = 639 wide and 233 - 2 = 231
    // high, inside the lowered bevel.
    ExpectBounds(Rect(1, 1, 639, 231), dlg.MemoAccept.BoundsRect(), "MemoAccept fills the panel inside its bevel");
    LONG memoStyle = GetWindowLongA(dlg.MemoAccept.Handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);
    EXPECT_FALSE(memoStyle & WS_BORDER);
    EXPECT_FALSE(GetWindowLongA(dlg.MemoAccept.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ("MemoAccept", dlg.MemoAccept.Text());

    ExpectBounds(Rect(271, 437, 75, 25), dlg.BCancel.BoundsRect(), "BCancel");
    EXPECT_EQ("Abort", dlg.BCancel.Caption());
    EXPECT_NE(nullptr, dlg.BCancel.Glyph());
    ExpectBounds(Rect(359, 437, 75, 25), dlg.BNext.BoundsRect(), "BNext");
    EXPECT_EQ("Next", dlg.BNext.Caption());
    EXPECT_NE(nullptr, dlg.BNext.Glyph());

    ExpectBounds(Rect(360, 24, 320, 112), dlg.LogoImage.BoundsRect(), "LogoImage");
    EXPECT_FALSE(dlg.LogoImage.GetPicture().Empty()) << "the built-in logo";

    EXPECT_EQ("Uninstall Veridane", dlg.Label1.Caption());
    RECT title = dlg.Label1.BoundsRect();
    EXPECT_EQ(47, title.left);
    EXPECT_EQ(48, title.top);
    EXPECT_EQ("Comic Sans MS", dlg.Label1.Font().name);
    EXPECT_EQ(35, dlg.Label1.Font().height);
    EXPECT_EQ(RGB(0, 128, 128), dlg.Label1.Font().color);

    // Before start-up, Step is 0 and MessageList is null, so GetMsg answers "Message not defined"
    // for any number.
    EXPECT_FALSE(dlg.StartTimer.Enabled());
    EXPECT_EQ(1000u, dlg.StartTimer.Interval());
    EXPECT_EQ(0, dlg.Step);
    EXPECT_EQ(nullptr, dlg.MessageList);
}

TEST(UnInstWindow, CarriesVersion113) {
    std::string exe = App().ExeName();
    DWORD handle = 0;
    // A size of 0 means the executable carries no version resource, and the test stops before
    // querying an empty buffer.
    DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, &data[0]));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(&data[0], "\\", reinterpret_cast<void**>(&info), &length));
    // The major number is in the high word and the minor in the low word: 1 and 13 make 1.13, the
    // string checked below.
    EXPECT_EQ(1u, HIWORD(info->dwFileVersionMS));
    EXPECT_EQ(13u, LOWORD(info->dwFileVersionMS));
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValueA(&data[0], "\\StringFileInfo\\040904E4\\FileVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ("1.13", text);
}

TEST_F(ReadInifileTest, WithoutTheFileEveryKeyGivesItsDefault) {
    // Cleared first, so "Veridane" can only come from the default that ReadInifile applies.
    dlg->FolderName.clear();
    dlg->ReadInifile();
    EXPECT_EQ(std::vector<std::string>{"Inifile not found: " + dlg->ConfigFile}, Log());
    EXPECT_EQ("Veridane", dlg->FolderName);
    EXPECT_TRUE(dlg->OptCloseWord);
    EXPECT_TRUE(dlg->OptUnInstall);
    EXPECT_TRUE(dlg->OptAddToStart);
    EXPECT_EQ(0, dlg->FilesUnInst->Count());
    EXPECT_EQ("", dlg->LogoFile);
}

TEST_F(ReadInifileTest, ReadsItsKeysAndTheRemovalSection) {
    WriteFileBytes(dlg->ConfigFile,
                   "[Install]\r\n"
                   "FolderName=  KitFolder  \r\n"
                   "DisplayName=Not read\r\n"
                   "[Options]\r\n"
                   "CloseWord=0\r\n"
                   "UnInstall=yes\r\n"  // does not convert: the default
                   "AddToStart=0x0\r\n"
                   "[Files]\r\n"
                   "LogoFile= logo.bmp \r\n"
                   "[FilesUnInst]\r\n"
                   "1=delete \"%AppData%\\a.txt\"\r\n"
                   "2=\r\n"
                   "1=delete \"second with key 1\"\r\n"
                   "B = copy \"x.txt\" \"%AppData%\"\r\n");
    // Traced: the values are trimmed, CloseWord=0 and AddToStart=0x0 read as 0, and "yes" falls
    // back to on; DisplayName is never read; in FilesUnInst the empty entry 2 and the second key 1
    // are dropped, and "B = copy" loses the blanks around its "=".
    dlg->ReadInifile();

    EXPECT_TRUE(Log().empty());
    EXPECT_EQ("KitFolder", dlg->FolderName);
    EXPECT_FALSE(dlg->OptCloseWord);
    EXPECT_TRUE(dlg->OptUnInstall);
    EXPECT_FALSE(dlg->OptAddToStart);
    EXPECT_EQ("logo.bmp", dlg->LogoFile);
    // The entries keep their key=value form; EntryValue in the removal strips the key before the
    // command word is read.
    ASSERT_EQ(2, dlg->FilesUnInst->Count());
    EXPECT_EQ("1=delete \"%AppData%\\a.txt\"", dlg->FilesUnInst->Strings(0));
    EXPECT_EQ("B=copy \"x.txt\" \"%AppData%\"", dlg->FilesUnInst->Strings(1));
}

TEST_F(ReadInifileTest, ABlankFolderNameStaysEmptyAndAnyOtherNumberIsOn) {
    // Blanks trim to an empty FolderName rather than the default, any nonzero number such as 5 or
    // -1 is on, and the missing AddToStart keeps its default.
    WriteFileBytes(dlg->ConfigFile, "[Install]\r\nFolderName=   \r\n[Options]\r\nCloseWord=5\r\nUnInstall=-1\r\n");
    dlg->ReadInifile();
    EXPECT_EQ("", dlg->FolderName);
    EXPECT_TRUE(dlg->OptCloseWord);
    EXPECT_TRUE(dlg->OptUnInstall);
    EXPECT_TRUE(dlg->OptAddToStart);
}

TEST_F(FormCreateTest, StartsTheLogReadsTheDefaultsAndArmsTheTimer) {
    // This line must be gone afterwards, since the expected log below holds exactly three lines.
    WriteFileBytes(logFile, "line of an earlier run\r\n");
    dlg.FormCreate(&dlg);

    std::string exe = App().ExeName();
    EXPECT_EQ("Uninstall Veridan  Ver. 1.13", dlg.Caption());
    // Step 1 with both buttons off until the timer's tick runs StartUnInstalation, which enables
    // them and sets Step 2 when its checks pass.
    EXPECT_EQ(1, dlg.Step);
    EXPECT_FALSE(dlg.BNext.Enabled());
    EXPECT_FALSE(dlg.BCancel.Enabled());
    EXPECT_TRUE(dlg.StartTimer.Enabled());
    EXPECT_EQ(logFile, dlg.LogFile);
    EXPECT_EQ(ExtractFilePath(exe) + "VeridanSetup.ini", dlg.ConfigFile);
    EXPECT_EQ(dir.File("AppData"), dlg.AppDataDir);
    EXPECT_EQ(dir.File("AppData\\Veridane"), dlg.InstallDir);
    EXPECT_EQ(dir.File("AppData\\Veridane\\English_Messages.txt"), dlg.MessagesFile);
    EXPECT_EQ("", dlg.LogoFile);
    EXPECT_EQ(0, dlg.FilesUnInst->Count());

    std::vector<std::string> expected = {
        exe + " Starting...   Ver. 1.13",
        "Inifile not found: " + dlg.ConfigFile,
        "Veridane Folder-Name(inifile): Veridane",
    };
    EXPECT_EQ(expected, LogTexts(logFile));
    // No messages file exists in the install folder, so message 11 comes from the built-in list,
    // as its text after the first semicolon.
    EXPECT_EQ("This will uninstall VERIDAE. Are you sure you want to continue?", Trim(dlg.MemoAccept.Text()));
}

TEST_F(FormCreateTest, TheMemoShowsMessage11OfTheInstalledMessagesFile) {
    struct Case {
        const char* file;
        const char* memo;
    } cases[] = {
        {"H\r\n1;\r\n2;\r\n3;\r\n4;\r\n", "Message not defined"},
        {"H\r\n1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;\r\n7;\r\n8;\r\n9;\r\n10;\r\n11; Remove {Mail} now?\r\n",
         " Remove {Mail} now?"},
    };
    for (const Case& c : cases) {
        WriteMessages(c.file);
        dlg.FormCreate(&dlg);
        std::string memo = dlg.MemoAccept.Text();
        // A find result of 0 proves the memo starts with the message, leading blank included;
        // TrimRight then allows only trailing blanks or a line ending.
        EXPECT_EQ(0u, memo.find(c.memo)) << memo;
        EXPECT_EQ(c.memo, TrimRight(memo));
    }
}

// With the log unwritable the start-up's error box shows the failure, the handler's own
// log line fails too and reaches the application's report; the window stays in Step 1.
TEST_F(FormCreateTest, AFailureShowsItsBoxAndLeavesTheWindowInStep1) {
    // A folder at the log's path makes each append fail, and WriteLog then throws EInOutError with
    // "File access denied" for ERROR_ACCESS_DENIED.
    CreateDirectoryA(logFile.c_str(), nullptr);
    MessageBoxRecorder boxes;
    // Running FormCreate through OnCreate and DoCreate lets the exception from the handler's own
    // log line reach the application's report, the second box.
    dlg.OnCreate = [this](Object* sender) { dlg.FormCreate(sender); };
    dlg.DoCreate();

    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("Error", boxes.Boxes()[0].title);
    EXPECT_EQ("Error Uninstalling Veridane\rFile access denied", boxes.Boxes()[0].text);
    EXPECT_EQ("File access denied", boxes.Boxes()[1].text);
    EXPECT_EQ(1, dlg.Step);
    EXPECT_FALSE(dlg.BNext.Enabled());
    EXPECT_FALSE(dlg.BCancel.Enabled());
    // The failure comes before the timer is armed, so no tick will start the removal.
    EXPECT_FALSE(dlg.StartTimer.Enabled());
    EXPECT_EQ("Uninstall Veridan  Ver. 1.13", dlg.Caption());
}

// The setup window as constructed, before start-up changes it: its class, caption, size,
// components and their places, fonts, tab order, events, and the freeing of what it owns.
#include "frmMainSetup.h"
#include "TestSupport.h"
#include "resources/resource.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string WindowText(HWND hwnd) {
    // Zero-initialised, so a failed call returns an empty string. Text longer than 511 characters
    // is cut.
    char buffer[512] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::string ClassNameOf(HWND hwnd) {
    char buffer[256] = {};
    GetClassNameA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// The control's rectangle in the client coordinates of its parent.
RECT ChildRect(HWND child) {
    // MapWindowPoints with a count of 2 converts both corners of the rectangle from screen
    // coordinates to the parent's client coordinates.
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

LOGFONTA FontOf(HWND hwnd) {
    // WM_GETFONT returns 0 for a control drawn with the system font. This function then returns an
    // all-zero LOGFONT, whose empty face name fails the name checks.
    LOGFONTA font = {};
    HFONT handle = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    if (handle) GetObjectA(handle, sizeof font, &font);
    return font;
}

class SetupWindowTest : public ::testing::Test {
protected:
    // Each case constructs a fresh window and never calls FormCreate, so everything checked here
    // is the state the window has before start-up.
    TMainSetupDlg dlg;
};

TEST_F(SetupWindowTest, IsATopLevelWindowOfItsOwnClassWithTheDesignCaption) {
    HWND hwnd = dlg.Handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ClassNameOf(hwnd), "TMainSetupDlg");
    EXPECT_EQ(GetParent(hwnd), nullptr);
    // The caption has two spaces before the version.
    EXPECT_EQ(WindowText(hwnd), "Veridane Setup  Ver. 1.59");

    // The class is registered under that name, so a driver finds the window by it.
    bool found = false;
    // FindWindowExA with a null parent walks all top-level windows of the class, so this window is
    // found even if other windows of that class exist.
    for (HWND w = FindWindowExA(nullptr, nullptr, "TMainSetupDlg", nullptr); w;
         w = FindWindowExA(nullptr, w, "TMainSetupDlg", nullptr))
        found = found || w == hwnd;
    EXPECT_TRUE(found);
}

TEST_F(SetupWindowTest, HasTheClientSizeAndAFixedBorderWithoutMaximiseBox) {
    RECT client;
    GetClientRect(dlg.Handle(), &client);
    EXPECT_EQ(client.right - client.left, 727);
    EXPECT_EQ(client.bottom - client.top, 438);
    EXPECT_EQ(dlg.ClientWidth(), 727);
    EXPECT_EQ(dlg.ClientHeight(), 438);

    // A fixed border with no sizing frame, with minimise and no maximise.
    LONG style = GetWindowLongA(dlg.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(dlg.Color(), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SetupWindowTest, IsCentredOnTheScreen) {
    RECT window;
    GetWindowRect(dlg.Handle(), &window);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int centreX = (window.left + window.right) / 2;
    int centreY = (window.top + window.bottom) / 2;
    int screenX = GetSystemMetrics(SM_CXSCREEN) / 2;
    int screenY = GetSystemMetrics(SM_CYSCREEN) / 2;
    // Allows 2 pixels either way and accepts centring on either the whole screen or the work area,
    // since the two centres differ when a taskbar takes space.
    bool onScreenCentre = abs(centreX - screenX) <= 2 && abs(centreY - screenY) <= 2;
    bool onWorkAreaCentre = abs(centreX - (work.left + work.right) / 2) <= 2 &&
                            abs(centreY - (work.top + work.bottom) / 2) <= 2;
    EXPECT_TRUE(onScreenCentre || onWorkAreaCentre)
        << "window centre " << centreX << "," << centreY << ", screen centre " << screenX << "," << screenY;
}

TEST_F(SetupWindowTest, ComponentsHaveTheirCaptions) {
    struct Case {
        const char* name;
        Control& control;
        const char* caption;
    };
    // Each label or button is a child of the window and shows its design caption.
    Case cases[] = {
        {"LHeader", dlg.LHeader, "Veridane Setup"},
        {"BNext", dlg.BNext, "Next"},
        {"BCancel", dlg.BCancel, "Abort"},
        {"LSelectInterfaceLang", dlg.LSelectInterfaceLang, "Select Interface Language"},
        {"EAccept", dlg.EAccept, "I Accept the terms of usage"},
        {"LLanExtra", dlg.LLanExtra, "You can change the language after setup"},
        {"LVersion", dlg.LVersion, "Ver. 1.59"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control.Handle(), nullptr) << c.name;
        EXPECT_EQ(GetParent(c.control.Handle()), dlg.Handle()) << c.name;
        EXPECT_EQ(WindowText(c.control.Handle()), c.caption) << c.name;
    }
}

TEST_F(SetupWindowTest, ComponentsSitAtTheirPlaces) {
    // -1: the size is the control's own (labels size themselves to their text).
    struct Case {
        const char* name;
        Control& control;
        int left, top, width, height;
    };
    // A width or height of -1 is not checked, because the control sizes itself.
    Case cases[] = {
        {"LHeader", dlg.LHeader, 44, 38, 129, 24},
        {"BNext", dlg.BNext, 601, 407, 75, 25},
        {"BCancel", dlg.BCancel, 505, 407, 75, 25},
        {"LSelectInterfaceLang", dlg.LSelectInterfaceLang, 43, 74, -1, -1},
        {"ELangsForInterface", dlg.ELangsForInterface, 43, 94, 271, -1},
        {"LogoImage", dlg.LogoImage, 360, 24, 320, 112},
        {"EAccept", dlg.EAccept, 45, 372, 201, -1},
        {"MemoAccept", dlg.MemoAccept, 43, 187, 641, 174},
        {"LLanExtra", dlg.LLanExtra, 45, 123, -1, -1},
        {"LVersion", dlg.LVersion, 188, 43, -1, -1},
    };
    for (const Case& c : cases) {
        RECT rect = ChildRect(c.control.Handle());
        EXPECT_EQ(rect.left, c.left) << c.name;
        EXPECT_EQ(rect.top, c.top) << c.name;
        if (c.width >= 0) {
            EXPECT_EQ(rect.right - rect.left, c.width) << c.name;
        }
        if (c.height >= 0) {
            EXPECT_EQ(rect.bottom - rect.top, c.height) << c.name;
        }
        // IsWindowVisible is true only when the parent is shown too. The check therefore holds
        // whenever the window itself is hidden, while the Visible property below is checked
        // regardless.
        EXPECT_TRUE(IsWindowVisible(c.control.Handle()) || !IsWindowVisible(dlg.Handle())) << c.name;
        EXPECT_TRUE(c.control.Visible()) << c.name;
    }
}

TEST_F(SetupWindowTest, HeaderAndVersionUseHebrewFonts) {
    LOGFONTA header = FontOf(dlg.LHeader.Handle());
    EXPECT_STREQ(header.lfFaceName, "MS Sans Serif");
    // lfHeight can be negative, which means character height, so its absolute value is compared.
    EXPECT_EQ(abs(header.lfHeight), 19);
    EXPECT_EQ(header.lfCharSet, HEBREW_CHARSET);
    // The header's font is not bold, while the version's font is bold.
    EXPECT_LT(header.lfWeight, FW_BOLD);
    EXPECT_EQ(dlg.LHeader.Font().color, RGB(0, 0, 0));

    LOGFONTA version = FontOf(dlg.LVersion.Handle());
    EXPECT_STREQ(version.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(abs(version.lfHeight), 13);
    EXPECT_EQ(version.lfCharSet, HEBREW_CHARSET);
    EXPECT_GE(version.lfWeight, FW_BOLD);
    EXPECT_EQ(dlg.LVersion.Font().color, RGB(0, 0, 0));

    // The rest keep the window's font.
    LOGFONTA next = FontOf(dlg.BNext.Handle());
    EXPECT_STREQ(next.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(abs(next.lfHeight), 13);
    // A control that keeps the window's font must not carry the Hebrew character set.
    EXPECT_NE(next.lfCharSet, HEBREW_CHARSET);
}

TEST_F(SetupWindowTest, TabGoesNextAbortLanguagesAgreementMemo) {
    std::vector<HWND> expected = {dlg.BNext.Handle(), dlg.BCancel.Handle(), dlg.ELangsForInterface.Handle(),
                                  dlg.EAccept.Handle(), dlg.MemoAccept.Handle()};
    EXPECT_EQ(dlg.BNext.TabOrder(), 0);
    EXPECT_EQ(dlg.BCancel.TabOrder(), 1);
    EXPECT_EQ(dlg.ELangsForInterface.TabOrder(), 2);
    EXPECT_EQ(dlg.EAccept.TabOrder(), 3);
    EXPECT_EQ(dlg.MemoAccept.TabOrder(), 4);

    HWND current = dlg.BNext.Handle();
    // Starting at BNext and stepping five times visits each stop in order. When i reaches 5, 5 % 5
    // is 0, so the last step must wrap back to BNext.
    for (size_t i = 1; i <= expected.size(); ++i) {
        current = GetNextDlgTabItem(dlg.Handle(), current, FALSE);
        EXPECT_EQ(current, expected[i % expected.size()]) << "tab stop " << i;
    }
}

TEST_F(SetupWindowTest, HasTheDesignLook) {
    EXPECT_EQ(dlg.Step, 0);
    EXPECT_TRUE(dlg.BNext.Enabled());
    EXPECT_TRUE(dlg.BCancel.Enabled());
    EXPECT_TRUE(IsWindowEnabled(dlg.BNext.Handle()));
    EXPECT_TRUE(IsWindowEnabled(dlg.BCancel.Handle()));
    EXPECT_FALSE(dlg.EAccept.Checked());
    EXPECT_EQ(SendMessageA(dlg.EAccept.Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(dlg.ELangsForInterface.Count(), 0);
    EXPECT_EQ(dlg.MemoAccept.Text(), "MemoAccept");
    EXPECT_EQ(WindowText(dlg.MemoAccept.Handle()), "MemoAccept");

    LONG memoStyle = GetWindowLongA(dlg.MemoAccept.Handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_TRUE(memoStyle & WS_VSCROLL);

    LONG comboStyle = GetWindowLongA(dlg.ELangsForInterface.Handle(), GWL_STYLE);
    // The low two bits of a combo box's style select among simple, drop-down and drop-down list,
    // so masking with 3 isolates that choice.
    EXPECT_EQ(comboStyle & 3, CBS_DROPDOWNLIST);

    EXPECT_FALSE(dlg.StartTimer.Enabled());
    // The timer has a 1000 ms interval but is off until start-up enables it.
    EXPECT_EQ(dlg.StartTimer.Interval(), 1000u);

    EXPECT_FALSE(dlg.LogoImage.GetPicture().Empty()) << "the default logo is stored with the window";
}

// An unattended setup never shows its window; decoding the logo would load an image decoder
// for nothing.
TEST_F(SetupWindowTest, TheDefaultLogoIsDecodedWhenFirstPainted) {
    // The picture is held by reference, so the same object is checked before and after the paint.
    const Picture& logo = dlg.LogoImage.GetPicture();
    EXPECT_FALSE(logo.Decoded()) << "decoded by a window never shown";

    ShowWindow(dlg.Handle(), SW_SHOWNOACTIVATE);
    // UpdateWindow sends WM_PAINT synchronously, so the decode has happened by the next line.
    UpdateWindow(dlg.LogoImage.Handle());
    EXPECT_TRUE(logo.Decoded()) << "not decoded by the first paint";

    // The painted logo is the picture itself, not the background left as it was.
    HDC dc = GetDC(dlg.LogoImage.Handle());
    // 160,56 is the centre of the 320 by 112 logo area.
    COLORREF centre = GetPixel(dc, 160, 56);
    ReleaseDC(dlg.LogoImage.Handle(), dc);
    EXPECT_NE(centre, GetSysColor(COLOR_BTNFACE));
    ShowWindow(dlg.Handle(), SW_HIDE);
}

TEST_F(SetupWindowTest, ALogoFileLoadedBeforeAnyPaintReplacesTheDefaultLogo) {
    ScratchDir dir;
    WriteFileBytes(dir.File("blue.bmp"), SolidBitmapFile(0, 0, 255));
    // The bitmap is loaded before any paint, so the default logo is never decoded first. The
    // centre drawn afterwards must be the loaded blue.
    dlg.LogoImage.GetPicture().LoadFromFile(dir.File("blue.bmp"));
    EXPECT_EQ(CentreAfterDraw(dlg.LogoImage.GetPicture()), RGB(0, 0, 255));
}

TEST_F(SetupWindowTest, FieldsStartEmpty) {
    EXPECT_EQ(dlg.AbortFlag, 0);
    EXPECT_FALSE(dlg.FileCommandsFlag);
    EXPECT_FALSE(dlg.UpdateMode);
    EXPECT_EQ(dlg.WordVersion, 0);
    EXPECT_EQ(dlg.MinDotNetVer, 0.0);
    EXPECT_TRUE(dlg.LogFile.empty());
    EXPECT_TRUE(dlg.Mail.empty());
    EXPECT_EQ(dlg.MessageList, nullptr);
    EXPECT_EQ(dlg.FilesInst, nullptr);
    EXPECT_EQ(dlg.UpdateFiles, nullptr);
    EXPECT_EQ(dlg.LanguagesScript, nullptr);
    EXPECT_EQ(dlg.LanguagesInterface, nullptr);
}

TEST_F(SetupWindowTest, EveryEventIsBound) {
    // A default-constructed handler converts to false, so each of these checks that a handler is
    // bound.
    EXPECT_TRUE(static_cast<bool>(dlg.OnCreate));
    EXPECT_TRUE(static_cast<bool>(dlg.OnDestroy));
    EXPECT_TRUE(static_cast<bool>(dlg.StartTimer.OnTimer));
    EXPECT_TRUE(static_cast<bool>(dlg.BNext.OnClick));
    EXPECT_TRUE(static_cast<bool>(dlg.BCancel.OnClick));
    EXPECT_TRUE(static_cast<bool>(dlg.EAccept.OnClick));
    EXPECT_TRUE(static_cast<bool>(dlg.ELangsForInterface.OnChange));
}

TEST_F(SetupWindowTest, DestroyingAFreshWindowFreesNothing) {
    // On a fresh window every list is still null, so FormDestroy frees nothing and leaves them
    // null.
    dlg.FormDestroy(&dlg);
    EXPECT_EQ(dlg.MessageList, nullptr);
    EXPECT_EQ(dlg.LanguagesInterface, nullptr);
    // A second run, as when the window goes after it was closed, is as harmless.
    dlg.FormDestroy(&dlg);
}

// A language entry that records its own end.
class CountedLang : public TLangCls {
public:
    // Adds its Name to the shared vector when it is destroyed, which lets the tests see which
    // entries were freed and in what order. The vector must outlive every entry.
    CountedLang(std::vector<std::string>& ended, std::string name) : ended_(ended) { Name = std::move(name); }
    ~CountedLang() override { ended_.push_back(Name); }

private:
    std::vector<std::string>& ended_;
};

TEST_F(SetupWindowTest, ClearingALanguageListFreesEveryEntryFirstLineFirst) {
    std::vector<std::string> ended;
    dlg.LanguagesScript = new StringList;
    // The list owns these entries: clearing it or destroying the window deletes them.
    dlg.LanguagesScript->AddObject("English", new CountedLang(ended, "English"));
    dlg.LanguagesScript->AddObject("Hebrew", new CountedLang(ended, "Hebrew"));
    // A line with no object attached is also cleared, and nothing is freed for it.
    dlg.LanguagesScript->Add("no entry");
    dlg.LanguagesInterface = new StringList;
    dlg.LanguagesInterface->AddObject("French", new CountedLang(ended, "French"));

    // Frees the entries in list order and empties the list without deleting it: Count is 0 and the
    // pointer stays set. The other list is untouched.
    dlg.ClearLanguagesScript();
    EXPECT_EQ(ended, (std::vector<std::string>{"English", "Hebrew"}));
    EXPECT_EQ(dlg.LanguagesScript->Count(), 0);
    EXPECT_EQ(dlg.LanguagesInterface->Count(), 1);

    dlg.ClearLanguagesInterface();
    EXPECT_EQ(ended, (std::vector<std::string>{"English", "Hebrew", "French"}));
    EXPECT_EQ(dlg.LanguagesInterface->Count(), 0);
}

TEST_F(SetupWindowTest, ClearingWithoutListsDoesNothing) {
    // With null lists, both calls return without creating a list.
    dlg.ClearLanguagesScript();
    dlg.ClearLanguagesInterface();
    EXPECT_EQ(dlg.LanguagesScript, nullptr);
}

TEST_F(SetupWindowTest, DestroyFreesWhatStartUpCreatedBeforeAFailure) {
    // As after a start-up that failed between creating the lists and loading the messages.
    std::vector<std::string> ended;
    // All four lists exist but MessageList does not, as when start-up failed after creating the
    // lists.
    dlg.UpdateFiles = new StringList;
    dlg.FilesInst = new StringList;
    dlg.LanguagesScript = new StringList;
    dlg.LanguagesInterface = new StringList;
    dlg.LanguagesScript->AddObject("English", new CountedLang(ended, "script English"));
    dlg.LanguagesInterface->AddObject("English", new CountedLang(ended, "interface English"));

    // Frees the script language entries before the interface ones, then sets every list pointer to
    // null.
    dlg.FormDestroy(&dlg);
    EXPECT_EQ(ended, (std::vector<std::string>{"script English", "interface English"}));
    EXPECT_EQ(dlg.MessageList, nullptr);
    EXPECT_EQ(dlg.UpdateFiles, nullptr);
    EXPECT_EQ(dlg.FilesInst, nullptr);
    EXPECT_EQ(dlg.LanguagesScript, nullptr);
    EXPECT_EQ(dlg.LanguagesInterface, nullptr);
}

TEST(SetupWindowLifetime, AWindowDeletedWithItsListsFreesItsEntries) {
    std::vector<std::string> ended;
    {
        // The window is destroyed at the end of this scope without FormDestroy. Its destructor
        // still frees the language entries.
        TMainSetupDlg dlg;
        dlg.MessageList = new StringList;
        dlg.LanguagesInterface = new StringList;
        dlg.LanguagesInterface->AddObject("English", new CountedLang(ended, "English"));
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"English"}));
}

TEST(SetupResources, TheDefaultLogoIsAJpeg) {
    // Type 10 is the raw-data resource type. The logo is looked up in this exe.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_DEFAULT_LOGO), MAKEINTRESOURCEA(10));
    ASSERT_NE(resource, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    ASSERT_NE(loaded, nullptr);
    const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    ASSERT_GT(SizeofResource(nullptr, resource), 4u);
    // The bytes FF D8 are the start-of-image marker that begins every JPEG file.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
}

// The exe carries the setup's resources, version information included.
TEST(SetupResources, VersionIs159OfVeridane) {
    // This reads the version information compiled into this test exe.
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(exe, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(exe, 0, size, data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the major number and the low word the minor, so MAKELONG(59, 1) is 1 *
    // 65536 + 59 = 65595, which means 1.59.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(59, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(59, 1));

    auto value = [&](const char* name) {
        char* text = nullptr;
        UINT textLength = 0;
        std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
        // A missing entry yields an empty string, so the comparison below shows which value is
        // absent instead of crashing.
        if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&text), &textLength)) return std::string();
        return std::string(text);
    };
    EXPECT_EQ(value("FileVersion"), "1.59");
    EXPECT_EQ(value("ProductVersion"), "1.59");
    EXPECT_EQ(value("ProductName"), "Veridane");
    EXPECT_EQ(value("OriginalFilename"), "VeridanSetup.exe");
}

}  // namespace

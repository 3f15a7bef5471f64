// The uninstaller window: its components, their settings and events, and the program body.
#include "frmUnInst.h"
#include "Application.h"
#include "MyLib.h"
#include <exception>

const char* const UnInstVersion = "1.13";

TUnInstMainDlg* UnInstMainDlg = nullptr;

namespace {

const COLORREF kTeal = RGB(0, 128, 128);

// A glyph of the resources; the button draws the colour of its bottom-left pixel as transparent.
HBITMAP LoadGlyph(const char* name) {
    return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

}  // namespace

// ---- FaceMemo

FaceMemo::FaceMemo(WinControl* parent, int left, int top, int width, int height)
    : Memo(parent, left, top, width, height) {
    LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
    LONG exStyle = GetWindowLongA(hwnd_, GWL_EXSTYLE);
    SetWindowLongA(hwnd_, GWL_STYLE, style & ~WS_BORDER);
    SetWindowLongA(hwnd_, GWL_EXSTYLE, exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

HBRUSH FaceMemo::HandleCtlColor(HDC dc) {
    SetTextColor(dc, font_.color);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return faceBrush_;
}

// ---- TUnInstMainDlg

// The memo fills the panel inside its one-pixel lowered bevel. The title
// label sizes itself to its caption, so a substitute for its font never wraps the title.
TUnInstMainDlg::TUnInstMainDlg()
    : Form("TUnInstMainDlg", 727, 470),
      LicensePanel(this, 43, 184, 641, 233),
      MemoAccept(&LicensePanel, 1, 1, 639, 231),
      BCancel(this, "Abort", 271, 437, 75, 25),
      BNext(this, "Next", 359, 437, 75, 25),
      LogoImage(this, 360, 24, 320, 112),
      Label1(this, "Uninstall Veridane", 47, 48),
      StartTimer(1000) {
    SetUpComponents();
    OnCreate = [this](Object* sender) { FormCreate(sender); };
    StartTimer.OnTimer = [this](Object* sender) { StartTimerTimer(sender); };
    BNext.OnClick = [this](Object* sender) { BNextClick(sender); };
    BCancel.OnClick = [this](Object* sender) { BCancelClick(sender); };
}

void TUnInstMainDlg::SetUpComponents() {
    SetBorderIcons(true, false);
    SetColor(GetSysColor(COLOR_BTNFACE));
    CenterOnScreen();
    SetStayOnTop(true);

    LicensePanel.SetBevelOuter(PanelBevel::Lowered);
    LicensePanel.SetColor(GetSysColor(COLOR_BTNFACE));
    MemoAccept.SetText("MemoAccept");

    BCancel.SetGlyph(LoadGlyph("GLYPH_ABORT"));
    BNext.SetGlyph(LoadGlyph("GLYPH_NEXT"));

    LogoImage.GetPicture().LoadFromResource("LOGO");

    FontSpec titleFont;
    titleFont.name = "Comic Sans MS";
    titleFont.height = 35;
    titleFont.color = kTeal;
    Label1.SetFont(titleFont);

    StartTimer.SetInterval(1000);
    StartTimer.SetEnabled(false);
}

int ProgramMain() {
    const std::string librarySearchError = RestrictLibrarySearch();
    App().Initialize();
    TUnInstMainDlg window;
    UnInstMainDlg = &window;
    App().CreateForm(UnInstMainDlg);
    if (!librarySearchError.empty()) {
        try {
            window.WriteLog("Library search not restricted to the system folder: " + librarySearchError);
        } catch (const std::exception&) {
            // Without a log the note is left out; the program runs on.
        }
    }
    App().Run();
    // A failure that reached the application's report was shown to the user.
    if (App().ExceptionsReported() > 0) window.NoteFailure();
    UnInstMainDlg = nullptr;
    return window.ExitCode;
}

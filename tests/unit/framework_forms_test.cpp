// Forms and controls: window class and size, events raised by the user and by the program,
// timers, tab order and the report of failures in event handlers.
#include "Application.h"
#include "Exception.h"
#include "Forms.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

std::string ClassOf(HWND hwnd) {
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

// Processes messages until the condition holds; false when it never did within the bound.
template <typename Condition>
bool WaitFor(Condition condition, DWORD boundMs = 20000) {
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > boundMs) return false;
        App().ProcessMessages();
        Sleep(5);
    }
    return true;
}

class Tag : public Object {};

}  // namespace

// The name passed to Form becomes the registered window class, so FindWindowA finds the form by
// it; the two sizes are client-area sizes, and GetClientRect starts at 0,0, so its right and
// bottom must equal them.
TEST(Form, WindowClassIsTheClassNameAndClientSizeIsAsAsked) {
    Form form("TFrameworkTestDlg", 727, 438);
    EXPECT_EQ(ClassOf(form.Handle()), "TFrameworkTestDlg");
    EXPECT_EQ(FindWindowA("TFrameworkTestDlg", nullptr), form.Handle());
    EXPECT_EQ(form.ClientWidth(), 727);
    EXPECT_EQ(form.ClientHeight(), 438);
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, 727);
    EXPECT_EQ(client.bottom, 438);

    // SetClientSize must change both client dimensions, not the outer window size.
    form.SetClientSize(400, 300);
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(form.ClientHeight(), 300);
}

TEST(Form, SingleBorderWithSystemMenuAndMinimiseBoxCentredOnScreen) {
    Form form("TFrameworkTestDlg", 600, 400);
    // The form must be created hidden, with a caption, a system menu and a minimise box, and with
    // no maximise box or sizing frame.
    LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(form.Visible());

    RECT window;
    GetWindowRect(form.Handle(), &window);
    // The centre comes from integer halving of the window rectangle, so a tolerance of one pixel
    // is allowed; an odd width such as 601 already puts the centre half a pixel off.
    int centreX = (window.left + window.right) / 2;
    int centreY = (window.top + window.bottom) / 2;
    EXPECT_NEAR(centreX, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR(centreY, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    // The checks below show that the first argument controls the minimise box and the second the
    // maximise box; changing the frame style must leave the client width as it was.
    form.SetBorderIcons(false, true);
    style = GetWindowLongA(form.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ(form.ClientWidth(), 600);
}

TEST(Form, ShowHideStayOnTopMinimiseAndRestore) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    EXPECT_TRUE(form.Visible());
    form.SetStayOnTop(true);
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    form.SetStayOnTop(false);
    EXPECT_FALSE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Minimize and Restore must be reflected by IsMinimized straight away, with no message
    // processing in between.
    form.Minimize();
    EXPECT_TRUE(form.IsMinimized());
    form.Restore();
    EXPECT_FALSE(form.IsMinimized());
    form.BringToFront();
    form.Hide();
    EXPECT_FALSE(form.Visible());
}

TEST(Form, CaptionAndColour) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.SetCaption("Veridane Setup  Ver. 1.59");
    EXPECT_EQ(form.Caption(), "Veridane Setup  Ver. 1.59");
    // A new form takes the button-face system colour and a default font that is 13 units high.
    EXPECT_EQ(form.Color(), GetSysColor(COLOR_BTNFACE));
    form.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(form.Color(), RGB(1, 2, 3));
    EXPECT_EQ(form.Font().name, "MS Sans Serif");
    EXPECT_EQ(form.Font().height, 13);
}

// Closing a form that is not the application's main form only hides it.
TEST(Form, CloseOfAnotherFormHidesIt) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    // SendMessageA returns only after WM_CLOSE has been handled, so the checks see the final
    // state: hidden, window still alive, application not terminated.
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(App().Terminated());
}

TEST(CheckBox, TickedByTheProgramRaisesItsClickEventOnChangeOnly) {
    Form form("TFrameworkTestDlg", 300, 200);
    CheckBox box(&form, "I Accept the terms of usage", 45, 150, 201);
    int clicks = 0;
    bool stateSeen = false;
    // The handler records Checked at the moment of the event, so the new state must already be in
    // place when OnClick runs.
    box.OnClick = [&](Object* sender) {
        ++clicks;
        EXPECT_EQ(sender, &box);
        stateSeen = box.Checked();
    };
    EXPECT_FALSE(box.Checked());
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stateSeen);
    // Setting the value it already has must raise nothing, so the click count stays at 1.
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box.SetChecked(false);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(stateSeen);
}

TEST(CheckBox, AUsersClickTogglesAndRaisesTheEvent) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    CheckBox box(&form, "Tick", 10, 10, 100);
    int clicks = 0;
    box.OnClick = [&](Object*) { ++clicks; };
    // BM_CLICK makes the control behave as if the user clicked it; each message must both toggle
    // the box and raise OnClick exactly once.
    SendMessageA(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box.Checked());
    SendMessageA(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box.Checked());
}

TEST(ComboBox, SelectionByTheProgramRaisesNoChangeEvent) {
    Form form("TFrameworkTestDlg", 300, 200);
    ComboBox combo(&form, 43, 94, 271);
    Tag english, hebrew;
    combo.AddItem("English", &english);
    combo.AddItem("Hebrew", &hebrew);
    int changes = 0;
    combo.OnChange = [&](Object*) { ++changes; };
    EXPECT_EQ(combo.Count(), 2);
    // A new combo has no selection: index -1 and empty text.
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    // ProcessMessages flushes any queued notification, so an OnChange raised late by the program's
    // selection would still be counted.
    combo.SetItemIndex(1);
    App().ProcessMessages();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Text(), "Hebrew");
    EXPECT_EQ(combo.Item(0), "English");
    EXPECT_EQ(combo.ItemObject(0), &english);
    EXPECT_EQ(combo.ItemObject(1), &hebrew);
    // Index 2 is past the two items, and reading it must throw EListError rather than return empty
    // text.
    EXPECT_THROW(combo.Item(2), EListError);
    // Clearing the items is also a change made by the program and must not raise OnChange.
    combo.ClearItems();
    EXPECT_EQ(combo.Count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(ComboBox, AUsersSelectionRaisesTheChangeEvent) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    ComboBox combo(&form, 10, 10, 200);
    combo.AddItem("English", nullptr);
    combo.AddItem("Hebrew", nullptr);
    // The first selection is made before OnChange is assigned, so it cannot count towards what the
    // handler sees.
    combo.SetItemIndex(0);
    std::string seen;
    combo.OnChange = [&](Object*) { seen = combo.Text(); };
    // VK_DOWN sent straight to the combo moves the selection from index 0 to 1, as a user key
    // press would; OnChange must run and read the new text.
    SendMessageA(combo.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    App().ProcessMessages();
    EXPECT_EQ(seen, "Hebrew");
}

TEST(ComboBox, ItemsKeepTheirOrder) {
    Form form("TFrameworkTestDlg", 300, 200);
    ComboBox combo(&form, 10, 10, 200);
    // Items stay in insertion order, not sorted, so "Hebrew" remains at index 0.
    for (const char* name : {"Hebrew", "English", "Arabic"}) combo.AddItem(name, nullptr);
    EXPECT_EQ(combo.Item(0), "Hebrew");
    EXPECT_EQ(combo.Item(2), "Arabic");
}

TEST(BitBtn, ClickRunsTheHandlerAndAFailureIsReported) {
    // The recorder collects, in order, the message boxes shown while it lives; Boxes() reads them
    // back, so a failing handler leaves no dialog waiting.
    MessageBoxRecorder recorder;
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    BitBtn next(&form, "Next", 200, 160, 75, 25);
    EXPECT_EQ(next.Caption(), "Next");
    int clicks = 0;
    next.OnClick = [&](Object*) {
        ++clicks;
        throw Exception("Step failed: disk full");
    };
    // Two routes into the handler, a user click via BM_CLICK and the program's Click(); each throw
    // must be caught and reported as its own "Error" box with the exception's text and an OK
    // button.
    SendMessageA(next.Handle(), BM_CLICK, 0, 0);
    next.Click();
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].title, "Error");
    EXPECT_EQ(recorder.Boxes()[0].text, "Step failed: disk full");
    EXPECT_EQ(recorder.Boxes()[0].buttons, MsgDlgButtons::OK);

    // Once the button is disabled, Click() must not run the handler, so the count stays at 2.
    next.SetEnabled(false);
    EXPECT_FALSE(next.Enabled());
    next.Click();
    EXPECT_EQ(clicks, 2);
}

// The glyph's bottom-left pixel (teal here) is its transparent colour.
TEST(BitBtn, DrawsItsGlyphBesideTheCaption) {
    // The glyph gets teal in columns 0 to 2 and red in columns 3 to 11, so its bottom-left pixel
    // is teal; drawn unscaled, it shows 9 × 12 = 108 red pixels.
    const COLORREF red = RGB(255, 0, 0), teal = RGB(0, 128, 128);
    Form form("TFrameworkTestDlg", 300, 200);
    BitBtn button(&form, "Abort", 10, 10, 75, 25);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Both bitmaps are made compatible with the screen DC, not the memory DC, whose default 1×1
    // bitmap would make them monochrome and lose the colours.
    HBITMAP glyph = CreateCompatibleBitmap(screen, 12, 12);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 75, 25);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, glyph);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) SetPixel(dc, x, y, x < 3 ? teal : red);
    // The glyph is taken out of dc before it is handed to the button, since a bitmap can be
    // selected into only one DC at a time.
    SelectObject(dc, old);
    button.SetGlyph(glyph);
    EXPECT_EQ(button.Glyph(), glyph);

    old = SelectObject(dc, canvas);
    // WM_PRINTCLIENT asks the button to paint its client area into dc, which now holds the 75×25
    // canvas that is scanned below.
    SendMessageA(button.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    int redPixels = 0, tealPixels = 0;
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 75; ++x) {
            COLORREF pixel = GetPixel(dc, x, y);
            redPixels += pixel == red;
            tealPixels += pixel == teal;
        }
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    // Exactly 108 red pixels means the glyph was drawn whole and unscaled; no teal pixels means
    // its transparent colour was left undrawn.
    EXPECT_EQ(redPixels, 9 * 12);
    EXPECT_EQ(tealPixels, 0);
}

TEST(BitBtn, EnterPressesTheFocusedButton) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    BitBtn next(&form, "Next", 200, 160, 75, 25);
    int clicks = 0;
    next.OnClick = [&](Object*) { ++clicks; };
    // This copies what a dialog loop does: the focused button gets a VK_RETURN key-down through
    // IsDialogMessageA, and ProcessMessages then delivers whatever that handling queued.
    SetFocus(next.Handle());
    MSG msg = {next.Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    IsDialogMessageA(form.Handle(), &msg);
    App().ProcessMessages();
    EXPECT_EQ(clicks, 1);
}

TEST(Panel, ForwardsItsChildrensEvents) {
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    // The children's notifications go to the panel window rather than the form, so the panel must
    // pass them on for each OnClick to run.
    Panel panel(&form, 10, 10, 200, 100);
    CheckBox box(&panel, "Inside", 5, 5, 100);
    BitBtn button(&panel, "Go", 5, 40, 75, 25);
    int boxClicks = 0, buttonClicks = 0;
    box.OnClick = [&](Object*) { ++boxClicks; };
    button.OnClick = [&](Object*) { ++buttonClicks; };
    SendMessageA(box.Handle(), BM_CLICK, 0, 0);
    SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(GetParent(box.Handle()), panel.Handle());
    // A new panel's outer bevel is Raised.
    EXPECT_EQ(panel.BevelOuter(), PanelBevel::Raised);
    panel.SetBevelOuter(PanelBevel::Lowered);
    EXPECT_EQ(panel.BevelOuter(), PanelBevel::Lowered);
}

TEST(Memo, ShowsLinesReadOnlyWithScrollBar) {
    ScratchDir dir;
    Form form("TFrameworkTestDlg", 300, 200);
    Memo memo(&form, 10, 10, 200, 100);
    // The memo must be a read-only, multi-line edit control with a vertical scroll bar.
    LONG style = GetWindowLongA(memo.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_VSCROLL);

    StringList lines;
    lines.Add("first");
    lines.Add("second");
    // Lines are joined with CRLF, and no line end follows the last line.
    memo.SetLines(lines);
    EXPECT_EQ(memo.Text(), "first\r\nsecond");
    // The file mixes LF, lone CR and CRLF line ends; each must become CRLF, and the final line end
    // is dropped.
    WriteFileBytes(dir.File("agreement.txt"), "Terms\nof\rusage\r\n");
    memo.LoadFromFile(dir.File("agreement.txt"));
    EXPECT_EQ(memo.Text(), "Terms\r\nof\r\nusage");
    memo.Clear();
    EXPECT_EQ(memo.Text(), "");
    // Loading a file that does not exist raises EInOutError.
    EXPECT_THROW(memo.LoadFromFile(dir.File("missing.txt")), EInOutError);

    // Longer than the edit control's default limit of 32767 characters.
    std::string big;
    // Each line is 33 characters plus its number's digits; 1000 lines with 2890 digits in all give
    // 35890 characters.
    for (int i = 0; i < 1000; ++i) big += "Line " + std::to_string(i) + " of a long agreement text.\r\n";
    ASSERT_GT(big.size(), 32767u);
    memo.SetText(big);
    // SetText must keep the text exactly, including its final CRLF, unlike SetLines and
    // LoadFromFile, and must not cut it at the edit control's limit.
    EXPECT_EQ(memo.Text().size(), big.size());
}

TEST(Label, SizesItselfToItsCaption) {
    Form form("TFrameworkTestDlg", 300, 200);
    // Given no size, the label fits itself to its caption; the lower bounds are loose because font
    // metrics differ between systems.
    Label label(&form, "Select Interface Language", 43, 74);
    RECT bounds = label.BoundsRect();
    EXPECT_EQ(bounds.left, 43);
    EXPECT_EQ(bounds.top, 74);
    int width = bounds.right - bounds.left;
    EXPECT_GT(width, 40);
    EXPECT_GT(bounds.bottom - bounds.top, 5);
    label.SetCaption("Select Interface Language, a longer text");
    EXPECT_GT(label.BoundsRect().right - label.BoundsRect().left, width);

    // Given an explicit width and height, the label keeps them; a later font change must leave
    // both the size and the caption alone.
    Label fixed(&form, "Veridane Setup", 44, 38, 129, 24);
    RECT fixedBounds = fixed.BoundsRect();
    EXPECT_EQ(fixedBounds.right - fixedBounds.left, 129);
    EXPECT_EQ(fixedBounds.bottom - fixedBounds.top, 24);
    FontSpec font;
    font.height = 19;
    font.charset = HEBREW_CHARSET;
    fixed.SetFont(font);
    EXPECT_EQ(fixed.Font().height, 19);
    EXPECT_EQ(fixed.Caption(), "Veridane Setup");
}

TEST(Controls, TabOrderFollowsSetTabOrder) {
    Form form("TFrameworkTestDlg", 400, 300);
    Label label(&form, "not a tab stop", 5, 5);
    BitBtn next(&form, "Next", 300, 250, 75, 25);
    BitBtn cancel(&form, "Abort", 200, 250, 75, 25);
    ComboBox combo(&form, 10, 30, 200);
    CheckBox accept(&form, "Accept", 10, 250, 100);
    // Tab numbers follow creation order among tab stops only, and the label takes none: next 0,
    // cancel 1, combo 2, accept 3.
    EXPECT_EQ(next.TabOrder(), 0);
    EXPECT_EQ(accept.TabOrder(), 3);

    // Moving accept to 0 gives accept 0, next 1, cancel 2, combo 3; moving combo to 1 then gives
    // accept 0, combo 1, next 2, cancel 3.
    accept.SetTabOrder(0);
    combo.SetTabOrder(1);
    EXPECT_EQ(accept.TabOrder(), 0);
    EXPECT_EQ(combo.TabOrder(), 1);
    EXPECT_EQ(next.TabOrder(), 2);
    EXPECT_EQ(cancel.TabOrder(), 3);

    // Tab moves through the stops in that order and wraps round.
    HWND expected[] = {combo.Handle(), next.Handle(), cancel.Handle(), accept.Handle()};
    // GetNextDlgTabItem follows the window order of the tab-stop children, so this passes only if
    // SetTabOrder reorders the windows themselves; the fourth step wraps back round to accept.
    HWND at = accept.Handle();
    // The loop variable is named next_ so that it does not hide the BitBtn next.
    for (HWND next_ : expected) {
        at = GetNextDlgTabItem(form.Handle(), at, FALSE);
        EXPECT_EQ(at, next_);
    }
}

TEST(Controls, EnabledAndVisible) {
    Form form("TFrameworkTestDlg", 300, 200);
    BitBtn button(&form, "Next", 10, 10, 75, 25);
    EXPECT_TRUE(button.Enabled());
    EXPECT_TRUE(button.Visible());
    button.SetEnabled(false);
    button.SetVisible(false);
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(button.Visible());
    // SetBounds takes left, top, width and height, so right = 20 + 80 = 100 and bottom = 30 + 26 =
    // 56.
    button.SetBounds(20, 30, 80, 26);
    RECT bounds = button.BoundsRect();
    EXPECT_EQ(bounds.left, 20);
    EXPECT_EQ(bounds.top, 30);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(bounds.bottom, 56);
}

TEST(Timer, FiresWhileMessagesAreProcessedAndStopsWhenDisabled) {
    // A new Timer starts disabled, so nothing fires until SetEnabled(true).
    Timer timer(10);
    EXPECT_FALSE(timer.Enabled());
    int ticks = 0;
    timer.OnTimer = [&](Object* sender) {
        EXPECT_EQ(sender, &timer);
        // The handler disables its own timer on the second tick, which must take effect even from
        // inside the event.
        if (++ticks == 2) timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
    EXPECT_FALSE(timer.Enabled());
    // At a 10 ms interval, 50 ms of a timer still running would add several ticks; the count
    // staying at 2 shows it stopped.
    Sleep(50);
    App().ProcessMessages();
    EXPECT_EQ(ticks, 2);
}

TEST(Timer, AFailureInTheHandlerIsReportedAndTheTimerGoesOn) {
    // Each tick throws; the timer must report every failure and keep firing. ASSERT_GE is used
    // because further ticks may fire before it is disabled.
    MessageBoxRecorder recorder;
    Timer timer(10);
    int ticks = 0;
    timer.OnTimer = [&](Object*) {
        ++ticks;
        throw Exception("tick " + std::to_string(ticks));
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    ASSERT_GE(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].text, "tick 1");
    EXPECT_EQ(recorder.Boxes()[1].text, "tick 2");
}

TEST(Image, HoldsItsPicture) {
    Form form("TFrameworkTestDlg", 400, 200);
    // The image starts with an empty picture; showing and repainting it passes as long as painting
    // an empty picture does not fail.
    Image image(&form, 360, 24, 320, 112);
    EXPECT_TRUE(image.GetPicture().Empty());
    EXPECT_EQ(image.BoundsRect().right - image.BoundsRect().left, 320);
    form.Show();
    image.Invalidate();
    App().ProcessMessages();
}

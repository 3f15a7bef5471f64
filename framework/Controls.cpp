// The standard controls the windows use: label, button, check box, drop-down list and memo.
#include "Exception.h"
#include "Forms.h"

// ---- Label

Label::Label(WinControl* parent, const std::string& caption, int left, int top, int width, int height)
    : autoWidth_(width == 0), autoHeight_(height == 0) {
    // A width or height of 0 makes that side follow the caption; FitToCaption resizes after each
    // caption or font change.
    CreateHandle(parent, "STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, left, top, width, height);
    SetCaption(caption);
}

void Label::SetCaption(const std::string& text) {
    Control::SetCaption(text);
    FitToCaption();
}

void Label::SetFont(const FontSpec& font) {
    Control::SetFont(font);
    FitToCaption();
}

void Label::FitToCaption() {
    // Nothing to fit without a window or when both sides are fixed.
    if (!hwnd_ || (!autoWidth_ && !autoHeight_)) return;
    RECT bounds = BoundsRect();
    // The current width is the wrap width for a fixed-width label; with DT_CALCRECT, DrawTextA
    // only measures into this rectangle and draws nothing.
    RECT text = {0, 0, bounds.right - bounds.left, 0};
    HDC dc = GetDC(hwnd_);
    // The control's own font is selected so the measured size matches the text the STATIC control
    // shows.
    HGDIOBJ old = SelectObject(dc, hfont_);
    std::string caption = Caption();
    // A fixed width wraps at words and grows the height; an automatic width measures one unwrapped
    // line.
    UINT format = DT_CALCRECT | (autoWidth_ ? 0 : DT_WORDBREAK);
    // An empty caption is measured as one space, so an auto-height label keeps the height of one
    // line instead of shrinking to zero.
    DrawTextA(dc, caption.empty() ? " " : caption.c_str(), -1, &text, format);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    // E.g. automatic width with a fixed height of 20 and text measuring 57 pixels wide gives a 57
    // by 20 label.
    int width = autoWidth_ ? text.right : bounds.right - bounds.left;
    int height = autoHeight_ ? text.bottom : bounds.bottom - bounds.top;
    // Only the size changes; position and z-order stay.
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Transparent text on the parent's colour.
HBRUSH Label::HandleCtlColor(HDC dc) {
    HBRUSH brush = Control::HandleCtlColor(dc);
    // Transparent mode draws the text without filling its cells, so the parent's colour shows
    // behind it.
    SetBkMode(dc, TRANSPARENT);
    return brush;
}

// ---- BitBtn

namespace {

// Pixels between the glyph and the caption.
const int kGlyphSpacing = 4;

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

// Owner-drawn, as the system button shows either a bitmap or a text but not both.
BitBtn::BitBtn(WinControl* parent, const std::string& caption, int left, int top, int width, int height) {
    CreateHandle(parent, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, left, top, width, height);
    SetCaption(caption);
}

BitBtn::~BitBtn() {
    if (glyph_) DeleteObject(glyph_);
}

void BitBtn::SetGlyph(HBITMAP glyph) {
    // The button owns its glyph: a different bitmap deletes the old one, while setting the same
    // bitmap again keeps it.
    if (glyph_ && glyph_ != glyph) DeleteObject(glyph_);
    glyph_ = glyph;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool BitBtn::HandleNotify(UINT code) {
    if (code != BN_CLICKED) return false;
    RunEvent(OnClick, this);
    return true;
}

void BitBtn::Click() {
    // A click from code fires OnClick only when the button is enabled; a user's click arrives
    // through HandleNotify.
    if (Enabled()) RunEvent(OnClick, this);
}

void BitBtn::DrawGlyph(HDC dc, int left, int top, bool disabled) const {
    SIZE size = BitmapSize(glyph_);
    if (disabled) {
        // A disabled glyph is drawn greyed by DrawStateA, with no transparent colour.
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(glyph_), 0, left, top, size.cx, size.cy,
                   DST_BITMAP | DSS_DISABLED);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, glyph_);
    // The bottom-left pixel gives the transparent colour: every pixel of that colour is left out
    // when drawing.
    COLORREF transparent = GetPixel(source, 0, size.cy - 1);
    GdiTransparentBlt(dc, left, top, size.cx, size.cy, source, 0, 0, size.cx, size.cy, transparent);
    SelectObject(source, old);
    DeleteDC(source);
}

bool BitBtn::HandleDrawItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    bool pushed = (item.itemState & ODS_SELECTED) != 0;
    bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // The frame is drawn first, then glyph and caption on top of it.
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    std::string caption = Caption();
    HGDIOBJ oldFont = SelectObject(dc, hfont_);
    RECT textRect = {0, 0, 0, 0};
    // Measuring from an empty rectangle puts the caption's width in textRect.right.
    DrawTextA(dc, caption.c_str(), -1, &textRect, DT_CALCRECT | DT_SINGLELINE);
    SIZE glyph = glyph_ ? BitmapSize(glyph_) : SIZE{0, 0};
    // The gap is used only when there is both a glyph and a caption.
    int gap = (glyph_ && !caption.empty()) ? kGlyphSpacing : 0;
    int contentWidth = glyph.cx + gap + textRect.right;
    int shift = pushed ? 1 : 0;
    // Glyph and caption are centred together; e.g. a 75-pixel button with a 16-pixel glyph, gap 4
    // and 35-pixel text has 55 of content and starts 10 pixels in, 11 when pushed.
    int left = rect.left + (rect.right - rect.left - contentWidth) / 2 + shift;
    int middle = (rect.top + rect.bottom) / 2 + shift;

    if (glyph_) DrawGlyph(dc, left, middle - glyph.cy / 2, disabled);
    // The text starts right of the glyph and is centred vertically by DT_VCENTER; the whole area
    // moves one pixel when pushed.
    RECT textArea = {left + glyph.cx + gap, rect.top + shift, rect.right, rect.bottom + shift};
    SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        // Disabled text is first drawn in the highlight colour one pixel down and right, then in
        // grey in place by the last DrawTextA, which gives an etched look.
        OffsetRect(&textArea, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, caption.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER);
        OffsetRect(&textArea, -1, -1);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(dc, caption.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, oldFont);

    if (item.itemState & ODS_FOCUS) {
        RECT focus = rect;
        // The focus rectangle sits 4 pixels inside the button's frame.
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
    return true;
}

// ---- CheckBox

CheckBox::CheckBox(WinControl* parent, const std::string& caption, int left, int top, int width, int height) {
    CreateHandle(parent, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, left, top, width, height);
    SetCaption(caption);
}

bool CheckBox::Checked() const { return SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    // Nothing happens when the state already matches, so OnClick fires only on a real change.
    if (Checked() == checked) return;
    SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK sends no click notification, so OnClick is run here to report changes made from
    // code as well.
    RunEvent(OnClick, this);
}

bool CheckBox::HandleNotify(UINT code) {
    if (code != BN_CLICKED) return false;
    RunEvent(OnClick, this);
    return true;
}

// ---- ComboBox

ComboBox::ComboBox(WinControl* parent, int left, int top, int width) {
    // The height is that of the dropped-down list.
    CreateHandle(parent, "COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, left, top, width,
                 200);
}

int ComboBox::Count() const { return static_cast<int>(SendMessageA(hwnd_, CB_GETCOUNT, 0, 0)); }

void ComboBox::AddItem(const std::string& text, Object* object) {
    LRESULT index = SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // CB_ADDSTRING returns a negative error code when the item cannot be added.
    if (index < 0) throw Exception("Cannot add the item " + text);
    // The object pointer is stored as item data and read back by ItemObject; ClearItems does not
    // delete these objects.
    SendMessageA(hwnd_, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(object));
}

void ComboBox::ClearItems() { SendMessageA(hwnd_, CB_RESETCONTENT, 0, 0); }

std::string ComboBox::Item(int index) const {
    // The index is checked first, so an index out of range throws EListError instead of returning
    // the combo's error code.
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    LRESULT length = SendMessageA(hwnd_, CB_GETLBTEXTLEN, index, 0);
    // One extra byte for the terminating null written by CB_GETLBTEXT.
    std::string text(length + 1, '\0');
    length = SendMessageA(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(length > 0 ? length : 0);
    return text;
}

Object* ComboBox::ItemObject(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return reinterpret_cast<Object*>(SendMessageA(hwnd_, CB_GETITEMDATA, index, 0));
}

// -1 when no item is selected.
int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(hwnd_, CB_GETCURSEL, 0, 0)); }

// CB_SETCURSEL sends no CBN_SELCHANGE, so OnChange does not run for a change made from code.
void ComboBox::SetItemIndex(int index) { SendMessageA(hwnd_, CB_SETCURSEL, index, 0); }

std::string ComboBox::Text() const {
    int index = ItemIndex();
    // An empty string when no item is selected.
    return index < 0 ? std::string() : Item(index);
}

bool ComboBox::HandleNotify(UINT code) {
    if (code != CBN_SELCHANGE) return false;
    RunEvent(OnChange, this);
    return true;
}

// ---- Memo

Memo::Memo(WinControl* parent, int left, int top, int width, int height) {
    CreateHandle(parent, "EDIT", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                 WS_EX_CLIENTEDGE, left, top, width, height);
    // A limit of 0 lifts the edit control's default limit of about 30000 characters, so long files
    // are not cut off.
    SendMessageA(hwnd_, EM_LIMITTEXT, 0, 0);
}

void Memo::SetLines(const StringList& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        // Lines are joined with CR LF, which a multiline edit needs to show line breaks; no break
        // follows the last line.
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    SetText(text);
}

void Memo::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

std::string Memo::Text() const { return Caption(); }

void Memo::LoadFromFile(const std::string& path) {
    StringList lines;
    lines.LoadFromFile(path);
    SetLines(lines);
}

void Memo::Clear() { SetText(""); }

HBRUSH Memo::HandleCtlColor(HDC dc) {
    SetTextColor(dc, font_.color);
    // A read-only edit asks for its colours with WM_CTLCOLORSTATIC; this answer keeps it white
    // with the control's font colour instead of the parent's colour that Control would give.
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

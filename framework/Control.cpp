// Control and WinControl: the live window behind every control, its font, colours and tab order.
#include "Application.h"
#include "Exception.h"
#include "Forms.h"
#include <algorithm>

// An empty event does nothing; any exception the handler throws is reported through
// HandleException instead of unwinding into the window procedure that called it.
void RunEvent(const NotifyEvent& event, Object* sender) {
    if (!event) return;
    try {
        event(sender);
    } catch (const std::exception& e) {
        App().HandleException(e);
    } catch (...) {
        App().HandleException(Exception("Unknown failure"));
    }
}

namespace {

// Each control takes the next identifier as its child-window id, counting up from 100; no id is
// reused.
int g_nextControlId = 100;

HFONT CreateFontFrom(const FontSpec& font) {
    // A negative height asks for a character height of that many pixels rather than a cell height;
    // e.g. a height of 12 is passed as -12.
    return CreateFontA(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, font.charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       font.name.c_str());
}

}  // namespace

// ---- Control

Control::~Control() {
    // The control leaves its parent's lists before its window is destroyed, so the parent keeps no
    // pointer to it.
    if (parent_) parent_->RemoveChild(this);
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    // The font is deleted only after its window is gone.
    if (hfont_) DeleteObject(hfont_);
}

void Control::CreateHandle(WinControl* parent, const char* className, DWORD style, DWORD exStyle, int left, int top,
                           int width, int height) {
    parent_ = parent;
    // A new control starts with its parent's font.
    font_ = parent->Font();
    // The window becomes a child of the parent's ClientHandle, and its id comes from the shared
    // counter.
    hwnd_ = CreateWindowExA(exStyle, className, "", WS_CHILD | style, left, top, width, height,
                            parent->ClientHandle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_nextControlId++)),
                            GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) throw Exception(std::string("Cannot create a window of class ") + className);
    // The qualified call runs only the base version, so an override such as Label's resizing does
    // not run before the derived constructor has set the caption.
    Control::SetFont(font_);
    // AddChild reads the window's styles, so the window must already exist here.
    parent->AddChild(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
    if (hwnd_) MoveWindow(hwnd_, left, top, width, height, TRUE);
}

RECT Control::BoundsRect() const {
    RECT rect = {};
    if (!hwnd_) return rect;
    GetWindowRect(hwnd_, &rect);
    HWND parent = GetParent(hwnd_);
    // For a child window the screen rectangle is mapped into the parent's client coordinates as
    // two points; e.g. a child at screen (310,220) in a parent whose client origin is at (300,200)
    // gets left 10, top 20.
    if (parent && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Control::SetCaption(const std::string& text) {
    if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

std::string Control::Caption() const {
    if (!hwnd_) return std::string();
    int length = GetWindowTextLengthA(hwnd_);
    // One extra byte for the terminating null that GetWindowTextA writes; the string is then cut
    // to the count actually copied.
    std::string text(length + 1, '\0');
    length = GetWindowTextA(hwnd_, &text[0], length + 1);
    text.resize(length > 0 ? length : 0);
    return text;
}

void Control::SetEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::SetVisible(bool visible) {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Control::Visible() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::SetFont(const FontSpec& font) {
    font_ = font;
    HFONT created = CreateFontFrom(font_);
    // The window receives the new font before the old one is deleted, so it never holds a deleted
    // font.
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
    if (hfont_) DeleteObject(hfont_);
    hfont_ = created;
}

void Control::SetTabOrder(int order) {
    if (parent_) parent_->MoveInTabOrder(this, order);
}

// Text in the control's font colour on the parent's colour.
HBRUSH Control::HandleCtlColor(HDC dc) {
    // A null brush leaves the colour message unhandled, so the system's default colours apply.
    if (!parent_) return nullptr;
    SetTextColor(dc, font_.color);
    SetBkColor(dc, parent_->Color());
    return parent_->BackgroundBrush();
}

// ---- WinControl

WinControl::~WinControl() {
    // Children outlive the parent's bookkeeping; clearing their parent_ stops their destructors
    // from calling RemoveChild on this object.
    for (auto& entry : children_) entry.second->parent_ = nullptr;
    children_.clear();
    tabList_.clear();
    if (brush_) DeleteObject(brush_);
}

void WinControl::SetColor(COLORREF color) {
    color_ = color;
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH WinControl::BackgroundBrush() {
    // The brush is created on first use and cached; SetColor deletes it, so the next call builds
    // one in the new colour.
    if (!brush_) brush_ = CreateSolidBrush(color_);
    return brush_;
}

bool WinControl::EraseBackground(HDC dc) {
    RECT rect;
    GetClientRect(hwnd_, &rect);
    FillRect(dc, &rect, BackgroundBrush());
    return true;
}

// Windowed controls that the user can tab to (and panels, which hold such controls) get
// the next tab order, as they would in a dialog template.
void WinControl::AddChild(Control* child) {
    // Children are keyed by window handle, so DispatchChildMessage can find the control from a
    // message's handle.
    children_[child->hwnd_] = child;
    LONG style = GetWindowLongA(child->hwnd_, GWL_STYLE);
    LONG exStyle = GetWindowLongA(child->hwnd_, GWL_EXSTYLE);
    if ((style & WS_TABSTOP) || (exStyle & WS_EX_CONTROLPARENT)) {
        // tabOrder_ always equals the control's index in tabList_; e.g. the third tab-stop child
        // added gets 2.
        child->tabOrder_ = static_cast<int>(tabList_.size());
        tabList_.push_back(child);
    }
}

void WinControl::RemoveChild(Control* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->second == child) {
            children_.erase(it);
            break;
        }
    }
    auto found = std::find(tabList_.begin(), tabList_.end(), child);
    if (found == tabList_.end()) return;
    tabList_.erase(found);
    // The remaining controls are renumbered so that each tabOrder_ again matches its index.
    for (size_t i = 0; i < tabList_.size(); ++i) tabList_[i]->tabOrder_ = static_cast<int>(i);
}

// Dialog navigation follows the windows' z-order, so the child moves there as well.
void WinControl::MoveInTabOrder(Control* child, int order) {
    auto found = std::find(tabList_.begin(), tabList_.end(), child);
    if (found == tabList_.end()) return;
    tabList_.erase(found);
    // The order is clamped to the range 0 to the list's size; e.g. order 9 with three other
    // controls puts the child last, at position 3.
    int position = std::max(0, std::min(order, static_cast<int>(tabList_.size())));
    tabList_.insert(tabList_.begin() + position, child);
    for (size_t i = 0; i < tabList_.size(); ++i) tabList_[i]->tabOrder_ = static_cast<int>(i);

    HWND insertAfter = HWND_TOP;
    if (position > 0) {
        // After the first place the child is put right behind its predecessor in z-order.
        insertAfter = tabList_[position - 1]->hwnd_;
    } else if (tabList_.size() > 1) {
        // At place 0 the child goes just before the former first control: behind the window that
        // precedes that control, or at the top when none does; if the child is already there
        // nothing moves.
        HWND previous = GetWindow(tabList_[1]->hwnd_, GW_HWNDPREV);
        if (previous == child->hwnd_) return;
        insertAfter = previous ? previous : HWND_TOP;
    }
    SetWindowPos(child->hwnd_, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT WinControl::DispatchChildMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = false;
    switch (msg) {
    case WM_COMMAND: {
        auto found = children_.find(reinterpret_cast<HWND>(lp));
        // Only notifications from a known child reach HandleNotify; commands with a zero lParam
        // stay unhandled.
        if (lp && found != children_.end()) handled = found->second->HandleNotify(HIWORD(wp));
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        auto found = children_.find(reinterpret_cast<HWND>(lp));
        if (found == children_.end()) return 0;
        HBRUSH brush = found->second->HandleCtlColor(reinterpret_cast<HDC>(wp));
        // A null brush from the control marks the message as unhandled.
        handled = brush != nullptr;
        return reinterpret_cast<LRESULT>(brush);
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // The control to draw is found by the hwndItem of the DRAWITEMSTRUCT that lParam points
        // to.
        auto found = children_.find(item->hwndItem);
        if (found == children_.end()) return 0;
        handled = found->second->HandleDrawItem(*item);
        return handled ? TRUE : FALSE;
    }
    default:
        return 0;
    }
}

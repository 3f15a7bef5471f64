// Panel (a plain container) and Image (a stretched picture): window classes of our own.
#include "Exception.h"
#include "Forms.h"

namespace {

// Registers each class once per module: when GetClassInfoExA finds it the function returns at
// once, so every Panel or Image constructor can call it.
void RegisterControlClass(const char* className, WNDPROC wndProc) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = wndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.lpszClassName = className;
    if (!RegisterClassExA(&wc)) throw Exception(std::string("Cannot register the window class ") + className);
}

template <typename T>
T* ObjectOf(HWND hwnd) {
    // Reads back the object pointer the constructors store in GWLP_USERDATA; it is null for
    // messages sent during CreateHandle, before the pointer is stored, and after WM_NCDESTROY
    // clears it.
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace

// ---- Panel

Panel::Panel(WinControl* parent, int left, int top, int width, int height) {
    RegisterControlClass("TPanel", WndProc);
    // The colour is copied from the parent before the window exists, so the very first erase
    // already uses the parent's colour.
    color_ = parent->Color();
    CreateHandle(parent, "TPanel", WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, left, top, width, height);
    // Until this point the window procedure finds no object and leaves every message to
    // DefWindowProcA.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Panel::SetBevelOuter(PanelBevel bevel) {
    bevel_ = bevel;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Panel::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    if (bevel_ != PanelBevel::None) {
        RECT rect;
        GetClientRect(hwnd_, &rect);
        // Raised draws a raised outer edge; any other value except None draws a sunken one.
        DrawEdge(dc, &rect, bevel_ == PanelBevel::Raised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
    }
    EndPaint(hwnd_, &paint);
}

LRESULT CALLBACK Panel::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Panel* panel = ObjectOf<Panel>(hwnd);
    if (!panel) return DefWindowProcA(hwnd, msg, wp, lp);
    bool handled = false;
    // Notifications and colour requests from the panel's children are handled first, so controls
    // placed on a panel get their events and colours.
    LRESULT result = panel->DispatchChildMessage(msg, wp, lp, handled);
    if (handled) return result;
    if (msg == WM_ERASEBKGND) return panel->EraseBackground(reinterpret_cast<HDC>(wp));
    if (msg == WM_PAINT) {
        panel->Paint();
        return 0;
    }
    // Clears the pointer as the window goes away, so no later message for this handle reaches the
    // object.
    if (msg == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// ---- Image

Image::Image(WinControl* parent, int left, int top, int width, int height) {
    RegisterControlClass("TImage", WndProc);
    CreateHandle(parent, "TImage", WS_VISIBLE, 0, left, top, width, height);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Image::Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT CALLBACK Image::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Image* image = ObjectOf<Image>(hwnd);
    if (!image) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND: {
        // Without a parent the default erase of DefWindowProcA is used.
        if (!image->parent_) break;
        RECT rect;
        GetClientRect(hwnd, &rect);
        // The parent's brush fills the whole client area, so parts the picture leaves uncovered
        // match the parent's background.
        FillRect(reinterpret_cast<HDC>(wp), &rect, image->parent_->BackgroundBrush());
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT rect;
        GetClientRect(hwnd, &rect);
        // The picture is drawn into the full client rectangle, so it is stretched to the control's
        // size.
        image->picture_.Draw(dc, rect);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Form: a top-level window whose class is named after the form's class.
#include "Application.h"
#include "Exception.h"
#include "Forms.h"

namespace {

// No thick frame or maximize box, so forms cannot be resized by the user; SetBorderIcons switches
// the caption boxes later.
const DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const DWORD kFormExStyle = WS_EX_CONTROLPARENT;

void RegisterFormClass(const std::string& className, WNDPROC wndProc) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    // A class is registered once per name in the module; later forms of the same name reuse it.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), className.c_str(), &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    // Icon resource 1 of the executable, falling back to the stock application icon.
    wc.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));           // IDC_ARROW
    wc.lpszClassName = className.c_str();
    if (!RegisterClassExA(&wc)) throw Exception("Cannot register the window class " + className);
}

}  // namespace

Form::Form(const std::string& className, int clientWidth, int clientHeight) {
    RegisterFormClass(className, WndProc);
    // AdjustWindowRectEx grows the wanted client size by the caption and borders, so the window is
    // created with exactly that client area.
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&rect, kFormStyle, FALSE, kFormExStyle);
    // The form pointer travels as the create parameter; WndProc stores it at WM_NCCREATE, so even
    // messages sent during creation reach HandleMessage.
    hwnd_ = CreateWindowExA(kFormExStyle, className.c_str(), "", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
    if (!hwnd_) throw Exception("Cannot create the window " + className);
    SetFont(font_);
    // The window has no WS_VISIBLE, so it is centred while still hidden, before the first Show.
    CenterOnScreen();
}

Form::~Form() {
    // Set before DestroyWindow so the WM_DESTROY branch does not take this for an unexpected loss
    // of the window.
    destroyingWindow_ = true;
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void Form::ApplyWindowSize(int clientWidth, int clientHeight) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    // Uses the window's current styles, so after SetBorderIcons the frame size still matches.
    AdjustWindowRectEx(&rect, GetWindowLongA(hwnd_, GWL_STYLE), FALSE, GetWindowLongA(hwnd_, GWL_EXSTYLE));
    SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetClientSize(int width, int height) { ApplyWindowSize(width, height); }

int Form::ClientWidth() const {
    RECT rect = {};
    GetClientRect(hwnd_, &rect);
    // The client rectangle's origin is 0,0, so right is the width.
    return rect.right;
}

int Form::ClientHeight() const {
    RECT rect = {};
    GetClientRect(hwnd_, &rect);
    return rect.bottom;
}

void Form::SetStayOnTop(bool onTop) {
    SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::CenterOnScreen() {
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Centres on the primary screen; a window larger than the screen gets a negative position.
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetBorderIcons(bool minimize, bool maximize) {
    // The client size is taken before the style change and reapplied after it, so changing the
    // caption boxes keeps the client area.
    int clientWidth = ClientWidth();
    int clientHeight = ClientHeight();
    LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
    style = minimize ? (style | WS_MINIMIZEBOX) : (style & ~WS_MINIMIZEBOX);
    style = maximize ? (style | WS_MAXIMIZEBOX) : (style & ~WS_MAXIMIZEBOX);
    SetWindowLongA(hwnd_, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the new style take effect on the frame.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ApplyWindowSize(clientWidth, clientHeight);
}

void Form::Show() {
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    UpdateWindow(hwnd_);
}

void Form::Hide() { ShowWindow(hwnd_, SW_HIDE); }

// Closing the main form ends the application; another form only hides.
void Form::Close() {
    Hide();
    if (App().MainForm() == this) App().Terminate();
}

void Form::Minimize() { ShowWindow(hwnd_, SW_MINIMIZE); }

void Form::Restore() {
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

bool Form::IsMinimized() const { return IsIconic(hwnd_) != FALSE; }

void Form::BringToFront() {
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
}

void Form::DoCreate() { RunEvent(OnCreate, this); }

void Form::DoDestroy() {
    // OnDestroy runs at most once, however often DoDestroy is called.
    if (destroyed_) return;
    destroyed_ = true;
    RunEvent(OnDestroy, this);
}

// Enter presses the focused button; dialog navigation sends it here as IDOK because our
// owner-drawn buttons are no default push buttons.
void Form::PressFocusedButton() {
    HWND focus = GetFocus();
    if (!focus || !IsChild(hwnd_, focus)) return;
    // Sixteen characters hold "Button"; a longer class name is truncated and does not match.
    char className[16] = {};
    GetClassNameA(focus, className, sizeof(className));
    // Only owner-drawn buttons are clicked; BM_CLICK makes the button notify this form as a real
    // press would.
    if (lstrcmpiA(className, "Button") == 0 && (GetWindowLongA(focus, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW)
        SendMessageA(focus, BM_CLICK, 0, 0);
}

LRESULT CALLBACK Form::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lp);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE find no form yet and get default handling.
    if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // WM_NCDESTROY is the window's last message; clearing the pointer keeps later calls from
        // reaching the form, and the null hwnd_ tells the destructor the window is already gone.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        form->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return form->HandleMessage(msg, wp, lp);
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    bool handled = false;
    // Controls' notifications, colours and owner drawing are offered to the children first.
    LRESULT result = DispatchChildMessage(msg, wp, lp, handled);
    if (handled) return result;
    switch (msg) {
    case WM_COMMAND:
        // An lp of 0 means the command came from no control, as Enter in dialog navigation sends
        // it.
        if (LOWORD(wp) == IDOK && lp == 0) PressFocusedButton();
        return 0;
    case WM_ERASEBKGND:
        return EraseBackground(reinterpret_cast<HDC>(wp));
    case WM_CLOSE:
        // Not passed on to DefWindowProc, which would destroy the window; Close only hides it or
        // ends the application.
        Close();
        return 0;
    case WM_ACTIVATE:
        // Keep the focused control across deactivation, as a dialog does.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
        } else if (!HIWORD(wp)) {
            HWND focus = (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_))
                             ? lastFocus_
                             : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
            if (focus) {
                SetFocus(focus);
                // Returning here keeps the default handling from setting the focus on the form
                // itself.
                return 0;
            }
        }
        break;
    case WM_DESTROY:
        // The window went away without the form closing (the session ends, say).
        if (!destroyingWindow_ && App().MainForm() == this && !App().Terminated()) App().Terminate();
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

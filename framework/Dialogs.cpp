/*
 * Maps each message kind and button set to a title and MessageBoxA flags, and shows the box unless
 * a test hook is set, in which case the hook's answer is returned and nothing is shown. For
 * Abort/Retry the system Abort/Retry/Ignore box is used: MessageDlg installs a CBT hook on the
 * current thread just before MessageBoxA. When the box activates, the hook hides Ignore, moves the
 * other two buttons and removes itself. MessageDlg removes the hook again once the box returns, so
 * it does not outlive the call even when no box matched.
 */
#include "Dialogs.h"
#include "Application.h"
#include <windows.h>

namespace {

MessageDlgHook g_hook;
// Thread-local because the CBT hook only watches the thread that installed it, so each thread
// keeps its own handle.
thread_local HHOOK t_cbtHook = nullptr;

void Unhook() {
    if (t_cbtHook) UnhookWindowsHookEx(t_cbtHook);
    t_cbtHook = nullptr;
}

RECT ChildRect(HWND parent, HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // A RECT is two POINTs in a row, so this maps both corners from screen coordinates into the
    // parent's client area.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ShiftRight(HWND box, HWND button, int dx) {
    RECT rect = ChildRect(box, button);
    SetWindowPos(button, nullptr, rect.left + dx, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The Abort/Retry box is the system's Abort/Retry/Ignore box without its Ignore button:
// the button is hidden and the other two move to the middle.
void RemoveIgnoreButton(HWND box) {
    HWND abort = GetDlgItem(box, IDABORT);
    HWND retry = GetDlgItem(box, IDRETRY);
    HWND ignore = GetDlgItem(box, IDIGNORE);
    if (!abort || !retry || !ignore) return;
    // Half the gap between the Retry and Ignore buttons: with Retry at 100 and Ignore at 180, dx
    // is 40, and both remaining buttons move 40 pixels right into the middle.
    int dx = (ChildRect(box, ignore).left - ChildRect(box, retry).left) / 2;
    ShowWindow(ignore, SW_HIDE);
    EnableWindow(ignore, FALSE);
    ShiftRight(box, abort, dx);
    ShiftRight(box, retry, dx);
}

LRESULT CALLBACK AbortRetryCbtProc(int code, WPARAM wp, LPARAM lp) {
    // Copied before Unhook clears the handle, so the chain call below still gets a valid one.
    HHOOK hook = t_cbtHook;
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wp);
        // Only a window with an Ignore button is taken for the box; any other activation passes
        // through untouched.
        if (GetDlgItem(window, IDIGNORE)) {
            RemoveIgnoreButton(window);
            Unhook();
        }
    }
    return CallNextHookEx(hook, code, wp, lp);
}

UINT IconFlags(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Error: return MB_ICONERROR;
    case MsgDlgType::Warning: return MB_ICONWARNING;
    case MsgDlgType::Information: return MB_ICONINFORMATION;
    case MsgDlgType::Confirmation: return MB_ICONQUESTION;
    }
    return 0;
}

UINT ButtonFlags(MsgDlgButtons buttons) {
    switch (buttons) {
    case MsgDlgButtons::OK: return MB_OK;
    case MsgDlgButtons::YesNo: return MB_YESNO;
    case MsgDlgButtons::AbortRetry: return MB_ABORTRETRYIGNORE;
    }
    return MB_OK;
}

}  // namespace

std::string MsgDlgTitle(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Error: return "Error";
    case MsgDlgType::Warning: return "Warning";
    case MsgDlgType::Information: return "Information";
    case MsgDlgType::Confirmation: return "Confirm";
    }
    return std::string();
}

void SetMessageDlgHook(MessageDlgHook hook) { g_hook = std::move(hook); }

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    std::string title = MsgDlgTitle(type);
    if (g_hook) return g_hook(title, text, type, buttons);
    HWND owner = GetActiveWindow();
    if (!owner) owner = App().Handle();
    if (buttons == MsgDlgButtons::AbortRetry) {
        // Drops any hook left over before installing a new one.
        Unhook();
        t_cbtHook = SetWindowsHookExA(WH_CBT, AbortRetryCbtProc, nullptr, GetCurrentThreadId());
    }
    int result = MessageBoxA(owner, text.c_str(), title.c_str(), IconFlags(type) | ButtonFlags(buttons));
    Unhook();
    return result;
}

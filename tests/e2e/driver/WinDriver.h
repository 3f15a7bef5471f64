#pragma once
// Drives the kit's programs from outside, as a user would: starts them, finds their windows
// and message boxes, reads what they show and presses their buttons, and reads the shortcuts
// they leave. Plain Win32 only, so
// that the demo's driver program can use it as well as the tests.
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace drv {

// Deadline for anything that should happen: generous, since a slow machine is no failure.
constexpr DWORD kDeadlineMs = 60000;

// Polls the condition every 50 ms until it holds; false when the deadline came first.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs);

// Waits the given time while polling nothing; only for letting a program reach a state
// that has no outward sign (never used to judge speed).
void Pause(DWORD ms);

// A program started with CreateProcess. Killed when the object ends while it still runs,
// so that a failed test leaves nothing behind.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // exe is quoted on the command line; args follow it as given.
    bool Start(const std::string& exe, const std::string& args, const std::string& workDir);
    DWORD Id() const { return info_.dwProcessId; }
    bool Running() const;
    bool WaitExit(DWORD timeoutMs = kDeadlineMs);
    DWORD ExitCode() const;   // STILL_ACTIVE while it runs
    void Kill();

private:
    void CloseHandles();
    PROCESS_INFORMATION info_ = {};
};

// ---- Windows -------------------------------------------------------------------------
std::string ClassOf(HWND window);
// The window's text through WM_GETTEXT, which reaches controls of other processes too.
std::string TextOf(HWND window);
std::string WithoutAmpersands(const std::string& caption);
// Top-level windows of the process (owned windows such as message boxes included).
std::vector<HWND> TopWindows(DWORD processId);
// The first top-level window of that class, shown or hidden; null when none.
HWND FindTopWindow(DWORD processId, const std::string& className);
// A descendant of that class (compared without regard to case) whose caption, with its
// "&" removed, equals the given one; an empty caption matches any. Null when none.
HWND FindChild(HWND parent, const std::string& className, const std::string& caption = "");
bool IsShown(HWND window);
bool IsEnabled(HWND window);

// ---- Controls ------------------------------------------------------------------------
// Presses a button (or ticks a check box) as a mouse click would. The message is posted,
// so the call returns at once even when the click opens a modal box.
void Click(HWND button);
bool IsChecked(HWND checkBox);
std::vector<std::string> ComboItems(HWND combo);
int ComboSelection(HWND combo);
// Chooses an item as a user does: the list's selection, then the change notice to the
// list's parent, so that the program's change handler runs.
bool ChooseComboItem(HWND combo, const std::string& item);

// ---- Message boxes -------------------------------------------------------------------
struct Box {
    HWND window = nullptr;
    std::string title;
    std::string text;                    // the static control 0xFFFF
    std::vector<std::string> buttons;    // captions without "&"
};
// A shown box ("#32770") of the process; window null when none.
Box FindBox(DWORD processId);
// Waits for a shown box of the process; false when none came before the deadline or the
// process ended first.
bool WaitBox(DWORD processId, Box& box, DWORD timeoutMs = kDeadlineMs);
// Presses the box's button with that caption ("OK", "Yes", "Abort", ... ; "&" ignored)
// and waits until the box is gone.
bool PressBoxButton(const Box& box, const std::string& caption);

// ---- Shortcuts -----------------------------------------------------------------------
// The target path stored in a shell link, empty when it cannot be read (COM initialised).
std::string ShortcutTarget(const std::string& linkPath);

// ---- Screenshots ---------------------------------------------------------------------
// Saves what the screen shows inside the window's rectangle as a 24-bit BMP file.
bool SaveWindowBitmap(HWND window, const std::string& bmpPath);

}  // namespace drv

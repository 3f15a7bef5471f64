/*
 * Drives other processes' windows for the tests: it starts and ends processes, finds their
 * top-level windows and controls by class and caption, reads and sets controls, answers message
 * boxes, reads shell link targets and saves a window's area of the screen as a bitmap. Most reads
 * of another window go through SendMessageTimeout with SMTO_ABORTIFHUNG and a five-second limit,
 * so a hung window yields empty text or a default value instead of blocking the test. Waiting is
 * done by WaitFor, which polls a condition every 50 ms until a deadline. Captions are compared
 * after removing '&', so accelerator marks never decide a match.
 */
#include "WinDriver.h"
#include <shobjidl.h>
#include <cstdio>
#include <cstring>

namespace drv {

namespace {

constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;

// The size check settles unequal lengths before the case-blind compare runs.
bool SameTextNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

struct ChildSearch {
    std::string className;
    std::string caption;
    HWND found = nullptr;
};

// Returning FALSE stops the enumeration at the first match. An empty caption matches any text, so
// only the class counts. EnumChildWindows also visits grandchildren, so nested controls are found
// too.
BOOL CALLBACK MatchChild(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    if (!SameTextNoCase(ClassOf(window), search->className)) return TRUE;
    if (!search->caption.empty() && WithoutAmpersands(TextOf(window)) != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

struct TopSearch {
    DWORD processId;
    std::vector<HWND> windows;
};

// Collects every top-level window of the process, hidden ones included; callers filter by class or
// visibility.
BOOL CALLBACK CollectTop(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TopSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->windows.push_back(window);
    return TRUE;
}

// Hidden buttons are skipped for the same reason as in MatchShownButton, so only the buttons the
// user can see are reported, '&' removed.
BOOL CALLBACK CollectButtons(HWND window, LPARAM param) {
    auto* captions = reinterpret_cast<std::vector<std::string>*>(param);
    if (SameTextNoCase(ClassOf(window), "Button") && IsWindowVisible(window))
        captions->push_back(WithoutAmpersands(TextOf(window)));
    return TRUE;
}

struct ButtonSearch {
    std::string caption;
    HWND found = nullptr;
};

// Some message boxes hold every standard button and hide those they do not offer.
BOOL CALLBACK MatchShownButton(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ButtonSearch*>(param);
    if (!SameTextNoCase(ClassOf(window), "Button") || !IsWindowVisible(window)) return TRUE;
    if (WithoutAmpersands(TextOf(window)) != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

// After the deadline the condition is asked once more, so a state reached during the last sleep
// still counts. The unsigned DWORD subtraction stays right across GetTickCount's wraparound. With
// a timeout of 0 the condition is checked twice and no sleep happens.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return condition();
        Sleep(kPollMs);
    }
}

void Pause(DWORD ms) { Sleep(ms); }

// ---- Process -------------------------------------------------------------------------

Process::~Process() {
    // A child still running when the object goes away is killed, so no process of a test outlives
    // it.
    if (Running()) Kill();
    CloseHandles();
}

bool Process::Start(const std::string& exe, const std::string& args, const std::string& workDir) {
    // Earlier handles are closed first, so one object can start several processes in turn.
    CloseHandles();
    std::string commandLine = "\"" + exe + "\"";
    if (!args.empty()) commandLine += " " + args;
    // CreateProcessA may write into the command line, so it gets a writable copy; the exe path is
    // quoted and the arguments follow unquoted after one blank.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    return CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workDir.empty() ? nullptr : workDir.c_str(), &startup, &info_) != FALSE;
}

bool Process::Running() const {
    // False before Start, after CloseHandles and once the process has ended.
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Process::WaitExit(DWORD timeoutMs) {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Process::ExitCode() const {
    // With no process, or one still running, the result is STILL_ACTIVE, which reads the same as a
    // program that returned that value itself.
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void Process::Kill() {
    if (!info_.hProcess) return;
    // TerminateProcess only starts the end, so the wait up to kDeadlineMs makes sure the process
    // has gone before Kill returns.
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, kDeadlineMs);
}

void Process::CloseHandles() {
    if (info_.hThread) CloseHandle(info_.hThread);
    if (info_.hProcess) CloseHandle(info_.hProcess);
    // Zeroing info_ lets Running, WaitExit and ExitCode see no process, and a second call closes
    // nothing.
    info_ = PROCESS_INFORMATION{};
}

// ---- Windows -------------------------------------------------------------------------

std::string ClassOf(HWND window) {
    char name[256] = {};
    // A failed call leaves the zeroed buffer, so the result is an empty string.
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    // Returns empty when the window is gone or does not answer within kSendTimeoutMs; the
    // zero-filled buffer, two chars longer than the reported length, keeps the text terminated
    // even if it grew meanwhile.
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length))
        return std::string();
    std::vector<char> text(length + 2, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied))
        return std::string();
    return std::string(text.data());
}

std::string WithoutAmpersands(const std::string& caption) {
    std::string plain;
    // Every '&' goes, doubled ones too: "&Yes" becomes "Yes", and "A && B" becomes "A  B".
    for (char c : caption)
        if (c != '&') plain += c;
    return plain;
}

std::vector<HWND> TopWindows(DWORD processId) {
    TopSearch search{processId, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

HWND FindTopWindow(DWORD processId, const std::string& className) {
    for (HWND window : TopWindows(processId))
        if (SameTextNoCase(ClassOf(window), className)) return window;
    return nullptr;
}

HWND FindChild(HWND parent, const std::string& className, const std::string& caption) {
    // The caption is stripped of '&' here as well, so "&Next" and "Next" both match a control
    // showing "&Next"; the comparison itself keeps case.
    ChildSearch search{className, WithoutAmpersands(caption), nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// IsWindow makes a handle of a destroyed window read as not shown, not enabled.
bool IsShown(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

bool IsEnabled(HWND window) { return window && IsWindow(window) && IsWindowEnabled(window); }

// ---- Controls ------------------------------------------------------------------------

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

bool IsChecked(HWND checkBox) {
    DWORD_PTR state = 0;
    // On a timeout state stays 0 and reads as unchecked; an indeterminate box also reads false.
    SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &state);
    return state == BST_CHECKED;
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    DWORD_PTR count = 0;
    // Empty when the count cannot be read.
    if (!SendMessageTimeoutA(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &count)) return items;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        // Asked for in UTF-16: across processes Wine hands the ANSI form over unconverted.
        DWORD_PTR length = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length);
        std::vector<wchar_t> text(length + 2, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                            kSendTimeoutMs, &copied);
        char ansi[1024] = {};
        // Each item is converted to the ANSI code page and cut to fit 1023 bytes; the last byte
        // stays zero.
        WideCharToMultiByte(CP_ACP, 0, text.data(), -1, ansi, sizeof(ansi) - 1, nullptr, nullptr);
        items.push_back(ansi);
    }
    return items;
}

int ComboSelection(HWND combo) {
    DWORD_PTR index = static_cast<DWORD_PTR>(-1);
    SendMessageTimeoutA(combo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &index);
    // Going through LRESULT keeps the sign, so CB_ERR, meaning no selection, and a timed-out call
    // both come back as -1.
    return static_cast<int>(static_cast<LRESULT>(index));
}

bool ChooseComboItem(HWND combo, const std::string& item) {
    std::vector<std::string> items = ComboItems(combo);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != item) continue;
        DWORD_PTR result = 0;
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is posted to the parent to make
        // the program react as to a user's choice. Only the first exact match is chosen; false
        // when none matches.
        SendMessageTimeoutA(combo, CB_SETCURSEL, i, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
        int id = GetDlgCtrlID(combo);
        PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        return true;
    }
    return false;
}

// ---- Message boxes -------------------------------------------------------------------

Box FindBox(DWORD processId) {
    Box box;
    // The first visible dialog-class window of the process is taken as the box; text stays empty
    // when that child is missing, and a box with no window means none was found.
    for (HWND window : TopWindows(processId)) {
        if (ClassOf(window) != "#32770" || !IsWindowVisible(window)) continue;
        box.window = window;
        box.title = TextOf(window);
        HWND text = GetDlgItem(window, 0xFFFF);
        if (text) box.text = TextOf(text);
        EnumChildWindows(window, CollectButtons, reinterpret_cast<LPARAM>(&box.buttons));
        break;
    }
    return box;
}

bool WaitBox(DWORD processId, Box& box, DWORD timeoutMs) {
    // The process handle lets the wait end early when the process exits without showing a box; if
    // it cannot be opened, only the timeout ends the wait.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    bool found = WaitFor(
        [&] {
            box = FindBox(processId);
            if (box.window) return true;
            return process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    if (process) CloseHandle(process);
    return found && box.window != nullptr;
}

bool PressBoxButton(const Box& box, const std::string& caption) {
    ButtonSearch search{WithoutAmpersands(caption), nullptr};
    EnumChildWindows(box.window, MatchShownButton, reinterpret_cast<LPARAM>(&search));
    // Only visible buttons match. True once the box is gone or hidden within WaitFor's default
    // time.
    if (!search.found) return false;
    Click(search.found);
    return WaitFor([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); });
}

// ---- Shortcuts -----------------------------------------------------------------------

std::string ShortcutTarget(const std::string& linkPath) {
    // CoCreateInstance fails unless COM is initialized on the calling thread, and then the result
    // is empty. SLGP_RAWPATH returns the stored path without expanding environment variables.
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return std::string();
    std::string target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(linkPath.begin(), linkPath.end());
        char path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

// ---- Screenshots ---------------------------------------------------------------------

bool SaveWindowBitmap(HWND window, const std::string& bmpPath) {
    RECT rect;
    // The window's area is copied from the screen, so anything lying over it appears in the
    // picture. Empty rectangles and files that cannot be opened give false.
    if (!GetWindowRect(window, &rect)) return false;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap is taken out of the memory DC first because GetDIBits must not read a bitmap that
    // is selected into a DC.
    SelectObject(memory, old);

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows of a 24-bit DIB are padded to 4 bytes: a width of 101 gives 303 bytes, stored as 304. A
    // positive height makes the rows bottom-up, as a BMP file expects.
    DWORD stride = ((width * 3) + 3) & ~3u;
    std::vector<BYTE> pixels(stride * height);
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
    fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* file = std::fopen(bmpPath.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(&fileHeader, sizeof(fileHeader), 1, file) == 1 &&
                   std::fwrite(&header, sizeof(header), 1, file) == 1 &&
                   std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace drv

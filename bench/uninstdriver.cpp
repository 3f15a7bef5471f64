// Presses the uninstaller's buttons as a user would, for the removal benchmark: every
// uninstaller window (class TUnInstMainDlg) that appears gets Next once Next is enabled, then
// Finish once Next has turned into Finish. Runs beside the measured uninstaller processes
// until the stop file exists, so that its own start is not part of what is measured.
//
//   uninstdriver <stop file>
#include <windows.h>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kIdlePollMs = 20;  // while no uninstaller window is there
constexpr DWORD kPollMs = 5;       // while one is driven: this delay is part of what is measured
constexpr DWORD kDeadlineMs = 600000;

std::string TextOf(HWND window) {
    char text[256] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return std::string();
    return text;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

struct ButtonSearch {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchButton(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ButtonSearch*>(param);
    if (_stricmp(ClassOf(window).c_str(), "Button") != 0) return TRUE;
    std::string caption;
    for (char c : TextOf(window))
        if (c != '&') caption += c;
    if (caption != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindButton(HWND form, const char* caption) {
    ButtonSearch search{caption, nullptr};
    EnumChildWindows(form, MatchButton, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls until the button with that caption is enabled; null when the form went away or the
// deadline passed.
HWND WaitEnabledButton(HWND form, const char* caption) {
    const DWORD start = GetTickCount();
    while (IsWindow(form) && GetTickCount() - start < kDeadlineMs) {
        HWND button = FindButton(form, caption);
        if (button && IsWindowEnabled(button)) return button;
        Sleep(kPollMs);
    }
    return nullptr;
}

// One removal: Next, then Finish; true when the window closed after Finish.
bool Drive(HWND form) {
    HWND next = WaitEnabledButton(form, "Next");
    if (!next) return false;
    PostMessageA(next, BM_CLICK, 0, 0);
    HWND finish = WaitEnabledButton(form, "Finish");
    if (!finish) return false;
    PostMessageA(finish, BM_CLICK, 0, 0);
    const DWORD start = GetTickCount();
    while (IsWindow(form) && GetTickCount() - start < kDeadlineMs) Sleep(kPollMs);
    return !IsWindow(form);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uninstdriver <stop file>\n");
        return 2;
    }
    const char* stopFile = argv[1];
    int driven = 0;
    int failed = 0;
    while (GetFileAttributesA(stopFile) == INVALID_FILE_ATTRIBUTES) {
        HWND form = FindWindowA("TUnInstMainDlg", nullptr);
        if (!form) {
            Sleep(kIdlePollMs);
            continue;
        }
        if (Drive(form)) {
            ++driven;
        } else {
            // The measured run fails on its own (time-out, files left); keep serving the next.
            std::fprintf(stderr, "uninstdriver: an uninstaller window did not reach Finish and close\n");
            ++failed;
            while (IsWindow(form)) Sleep(kIdlePollMs);
        }
    }
    std::printf("uninstdriver: %d removal(s) driven, %d failed\n", driven, failed);
    return failed > 0 ? 1 : 0;
}

/*
 * Shared test helpers: scratch folders named from the process id and a counter and removed
 * recursively, whole-file reads and writes, text and log splitting, polling, fixture and source
 * paths, and bitness checks that start a recorder copy once. It also holds scoped objects: a Wine
 * DLL override in the registry, a message-dialog hook that records and answers boxes, a counting
 * window, and a bitmap check that draws a picture and reads back its centre pixel. The scratch
 * counter is shared by every ScratchDir in the process, and the other-bitness result is worked out
 * once and then cached.
 */
#include "TestSupport.h"
#include <windows.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// Used with the process id, so two ScratchDirs in one process never try the same name.
int g_scratchCounter = 0;
}

ScratchDir::ScratchDir() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string base = temp;
    // GetTempPathA ends its path with a backslash; without this the names would hold a doubled
    // one.
    if (!base.empty() && base.back() == '\\') base.pop_back();
    for (;;) {
        path_ = base + "\\kit-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++g_scratchCounter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        // A leftover folder of that name, for example from an earlier process with the same id,
        // only moves on to the next number; any other error throws.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
    }
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            // Clears read-only and similar attributes first, because DeleteFileA and
            // RemoveDirectoryA fail on read-only entries.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Depth first, so each folder is empty before its own RemoveDirectoryA; failures are
            // not reported.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file inserts nothing, so the result is empty.
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string MakeFolderOfLength(const std::string& parent, size_t length) {
    std::string folder = parent + "\\";
    // Pads to the exact length, e.g. parent "C:\t" (4 characters) and length 10 give "C:\t\" plus
    // five x's; the length must exceed the parent's by at least two, and the folder's creation is
    // not checked.
    folder.append(length - folder.size(), 'x');
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string ShortPathOf(const std::string& path) {
    char shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    // A result of 0 means failure and one of MAX_PATH or more is the needed buffer size; both give
    // empty.
    return length > 0 && length < MAX_PATH ? std::string(shortPath, length) : std::string();
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // "a\n\nb\n" split on "\n" gives "a", "", "b": inner empty pieces stay, and the loop stops at
    // the end, so there is no trailing one; the separator must not be empty, since start would
    // never advance.
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines = SplitText(ReadFileBytes(path), "\n");
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

std::vector<std::string> LogTexts(const std::string& logPath) {
    std::vector<std::string> texts;
    for (const std::string& line : SplitText(ReadFileBytes(logPath), "\r\n")) {
        size_t sep = line.find(": ");
        // Only the first ": " splits, so "stamp: key: value" gives "key: value"; a line without
        // one is kept whole.
        texts.push_back(sep == std::string::npos ? line : line.substr(sep + 2));
    }
    return texts;
}

bool PollUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    ULONGLONG end = GetTickCount64() + timeoutMs;
    // The condition is tried at least once, even with a zero time-out, and then every 20 ms.
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

std::string FixturePath(const std::string& fileName) {
    return std::string(KIT_BINARY_DIR) + "\\tests\\fixtures\\" + fileName;
}

std::string FixturePath(const std::string& fileName, int bits) {
    // Any bits other than 64 selects the 32-bit fixtures.
    return std::string(bits == 64 ? KIT_FIXTURES_64 : KIT_FIXTURES_32) + "\\" + fileName;
}

int WindowsBits() {
    SYSTEM_INFO native = {};
    GetNativeSystemInfo(&native);
    // Every architecture other than x86 counts as 64-bit.
    return native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ? 32 : 64;
}

namespace {

// Starts a copy of the recorder of that bitness and waits for it to record its arguments.
bool RecorderRuns(int bits) {
    ScratchDir dir;
    // The copy sits in a scratch folder, so the recorder writes its record files beside the copy,
    // and they go with the folder.
    const std::string exe = dir.File("probe" + std::to_string(bits) + ".exe");
    if (!CopyFileA(FixturePath("recorder.exe", bits).c_str(), exe.c_str(), FALSE)) return false;
    std::string commandLine = "\"" + exe + "\" probe";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    DWORD exitCode = 1;
    // After 60 s the probe is killed, and exitCode stays 1, so the answer is false.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The recorder wrote its single argument followed by CR LF.
    return exitCode == 0 && ReadFileBytes(exe + ".args.txt") == "probe\r\n";
}

}  // namespace

bool CanRunPrograms(int bits) {
    if (bits == kBuildBits) return true;   // this test exe runs
    // Worked out on the first call that asks for the other bitness, and reused by every later
    // call.
    static const bool otherBitsRun = RecorderRuns(bits);
    return otherBitsRun;
}

std::string SourcePath(const std::string& relative) {
    return std::string(KIT_SOURCE_DIR) + "\\" + relative;
}

WineDllOverride::WineDllOverride(const std::string& exeName, const std::string& dllName)
    : appKey_("Software\\Wine\\AppDefaults\\" + exeName) {
    const std::string key = appKey_ + "\\DllOverrides";
    const char order[] = "native,builtin";
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    set_ = RegSetValueExA(handle, dllName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                          sizeof(order)) == ERROR_SUCCESS;
    RegCloseKey(handle);
}

// Removes the whole per-exe key, any other overrides for that exe included.
WineDllOverride::~WineDllOverride() { RegDeleteTreeA(HKEY_CURRENT_USER, appKey_.c_str()); }

MessageBoxRecorder::MessageBoxRecorder() {
    SetMessageDlgHook([this](const std::string& title, const std::string& text, MsgDlgType type,
                             MsgDlgButtons buttons) {
        // Every box is recorded before it is answered, whether the answer comes from the queue or
        // the default.
        boxes_.push_back({title, text, type, buttons});
        if (!answers_.empty()) {
            int answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        switch (buttons) {
        case MsgDlgButtons::YesNo: return static_cast<int>(mrYes);
        case MsgDlgButtons::AbortRetry: return static_cast<int>(mrAbort);
        default: return static_cast<int>(mrOk);
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageDlgHook(nullptr); }

CountingWindow::CountingWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KitTestCounter";
    // A second object finds the class already registered; the failure is ignored and the existing
    // class is used.
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                          nullptr);
    // Messages sent during CreateWindowA arrive before this is set, find no self, and go to
    // DefWindowProcA.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CountingWindow::~CountingWindow() { DestroyWindow(hwnd_); }

LRESULT CALLBACK CountingWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && msg == WM_APP) {
        ++self->posted;
        return 0;
    }
    if (self && msg == WM_TIMER) {
        ++self->ticks;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

std::string SolidBitmapFile(BYTE red, BYTE green, BYTE blue) {
    // 2 pixels x 3 bytes = 6, rounded up to the 4-byte row boundary = 8.
    const int rowBytes = 8;  // 2 pixels of 3 bytes, padded to 4
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    // 14 + 40 header bytes + 2 rows x 8 = 70 bytes.
    file.bfSize = file.bfOffBits + 2 * rowBytes;
    info.biSize = sizeof(info);
    info.biWidth = 2;
    info.biHeight = 2;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = 2 * rowBytes;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    // 24-bit DIB pixels are stored blue, green, red.
    const char pixel[] = {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
    for (int row = 0; row < 2; ++row) {
        bytes.append(pixel, 3).append(pixel, 3);
        bytes.append(2, '\0');
    }
    return bytes;
}

COLORREF CentreAfterDraw(const Picture& picture) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 16);
    // The screen DC is only needed to make the compatible DC and bitmap.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, 16, 16};
    // White first, so a picture that draws nothing reads back white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    picture.Draw(dc, all);
    COLORREF centre = GetPixel(dc, 8, 8);
    // The bitmap is selected out before DeleteObject, since a bitmap still selected into a DC is
    // not deleted.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return centre;
}

#pragma once
// Helpers the unit and end-to-end tests share: scratch folders, files, answered message boxes.
#include "Dialogs.h"
#include "Picture.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A fresh folder below the user's Temp folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

void RemoveTree(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// Creates a folder below the parent whose path is exactly that many characters long (one
// name of x's after the parent and a backslash), for paths near MAX_PATH; the path.
std::string MakeFolderOfLength(const std::string& parent, size_t length);
// The 8.3 form of an existing path (GetShortPathNameA); empty when there is none.
std::string ShortPathOf(const std::string& path);

// The pieces of the text between the separators given; none after a final separator.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);
// The lines of a text file (CR LF or LF), without their ends; none when the file is missing.
std::vector<std::string> FileLines(const std::string& path);
// The texts of a run log: each line without its date and time and the ": " after them.
std::vector<std::string> LogTexts(const std::string& logPath);

// Polls the condition until it holds; false when the time-out came first.
bool PollUntil(const std::function<bool()>& condition, DWORD timeoutMs = 30000);

// A 2 x 2 bitmap file, 24 bits per pixel, every pixel of the one colour.
std::string SolidBitmapFile(BYTE red, BYTE green, BYTE blue);
// The colour at the centre of the picture drawn stretched over a 16 x 16 white canvas.
COLORREF CentreAfterDraw(const Picture& picture);

// Path of a built fixture program or dll (tests/fixtures in the build folder), of this
// build's bitness.
std::string FixturePath(const std::string& fileName);
// Path of a fixture built as a program or dll of the bitness given (32 or 64), whichever
// build the test belongs to.
std::string FixturePath(const std::string& fileName, int bits);

// The bitness of this build's programs: 32 for i686, 64 for x86_64.
constexpr int kBuildBits = sizeof(void*) == 8 ? 64 : 32;
// The bitness of the Windows the tests run on, from the processor architecture it reports
// to a program of either bitness (a 32-bit program on 64-bit Windows is told x64).
int WindowsBits();
// Whether this machine runs programs of that bitness, found out once by starting the
// recorder fixture of that bitness: 64-bit Windows under a kernel without 32-bit support
// starts no 32-bit program, 32-bit Windows no 64-bit one.
bool CanRunPrograms(int bits);

// Skips the test with one line where this machine cannot run programs of that bitness.
#define KIT_SKIP_UNLESS_RUNS(bits)                                                         \
    if (!CanRunPrograms(bits))                                                             \
    GTEST_SKIP() << "this machine cannot run " << (bits) << "-bit programs"
// Path below the source tree, such as "examples\\kit".
std::string SourcePath(const std::string& relative);

// Wine loads its own builtin libraries (psapi and the like) whatever lies beside a program.
// While this object lives, Wine loads the named library for programs of that file name from
// a file of that name where the library search finds one first, as Windows does, so that a
// test can see which file a program loads. On Windows the key means nothing.
class WineDllOverride {
public:
    WineDllOverride(const std::string& exeName, const std::string& dllName);
    ~WineDllOverride();
    WineDllOverride(const WineDllOverride&) = delete;
    WineDllOverride& operator=(const WineDllOverride&) = delete;
    bool Set() const { return set_; }

private:
    std::string appKey_;
    bool set_ = false;
};

// Answers every MessageDlg while it lives, recording what was shown.
class MessageBoxRecorder {
public:
    struct Box {
        std::string title;
        std::string text;
        MsgDlgType type;
        MsgDlgButtons buttons;
    };
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    // Answers given in turn; when none is queued: OK for an OK box, Yes for Yes/No,
    // Abort for Abort/Retry.
    void QueueAnswer(int modalResult) { answers_.push_back(modalResult); }
    const std::vector<Box>& Boxes() const { return boxes_; }

private:
    std::deque<int> answers_;
    std::vector<Box> boxes_;
};

// A window of the test's own that counts the WM_APP messages posted to it and the timer
// ticks it gets, so that a test sees whether messages were processed while it waited.
class CountingWindow {
public:
    CountingWindow();
    ~CountingWindow();
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;
    HWND Handle() const { return hwnd_; }
    int posted = 0;
    int ticks = 0;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
};

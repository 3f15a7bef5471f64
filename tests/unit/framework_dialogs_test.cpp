// Message boxes: titles and buttons per kind, answers through the test hook, the real
// system boxes answered by a helper thread, and the default report of failures.
#include "Application.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Forms.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

// What the helper thread read from a box: caption, static text, the control IDs of its visible
// buttons in child-enumeration order, and its owner. found stays false when no box appeared in
// time.
struct ShownBox {
    std::string title;
    std::string text;
    std::vector<int> visibleButtons;
    HWND owner = nullptr;
    bool found = false;
};

// The buffer starts zeroed, so a failed read gives an empty string. Captions longer than 1023
// characters are cut off.
std::string WindowText(HWND hwnd) {
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

// Case-insensitive class match. Hidden buttons are skipped, so the list holds only what the user
// can press. Returning TRUE walks every child.
BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    char className[64] = {};
    GetClassNameA(child, className, sizeof(className));
    if (lstrcmpiA(className, "Button") == 0 && IsWindowVisible(child))
        reinterpret_cast<ShownBox*>(param)->visibleButtons.push_back(GetDlgCtrlID(child));
    return TRUE;
}

// Stores the first visible window of the standard dialog class through param and stops the
// enumeration. Hidden dialogs are passed over.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof(className));
    if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

// Waits on its own thread for a system message box of the given thread, notes what it
// shows and presses the chosen button (or, when that one is not offered, the first one,
// so that no box is ever left waiting).
class BoxAnswerer {
public:
    // Takes the ID of the constructing thread, so the helper searches the windows of the thread
    // that later calls MessageDlg. Build the answerer on that thread, just before the box call.
    BoxAnswerer(int button) : button_(button), threadId_(GetCurrentThreadId()) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~BoxAnswerer() { Join(); }
    // Waits without limit, but the helper always ends, either after pressing a button or after
    // giving up. thread_ is nulled, so a second Join and the destructor's Join only return box_.
    const ShownBox& Join() {
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return box_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<BoxAnswerer*>(self)->Answer();
        return 0;
    }
    void Answer() {
        HWND dialog = nullptr;
        // Up to 3000 tries of 10 ms each, about 30 seconds. If nothing turns up, box_.found stays
        // false and nothing is pressed.
        for (int i = 0; i < 3000 && !dialog; ++i) {
            EnumThreadWindows(threadId_, FindDialog, reinterpret_cast<LPARAM>(&dialog));
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        Sleep(200);
        box_.found = true;
        box_.title = WindowText(dialog);
        // 0xFFFF is the ID of the box's static text control, as in BoxText of the uninstaller
        // helpers.
        box_.text = WindowText(GetDlgItem(dialog, 0xFFFF));
        box_.owner = GetWindow(dialog, GW_OWNER);
        EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&box_));
        int press = button_;
        bool offered = false;
        // Example: with buttons {IDABORT, IDRETRY} and button_ IDOK, nothing matches, so IDABORT,
        // the first visible button, is pressed.
        for (int id : box_.visibleButtons) offered = offered || id == press;
        if (!offered && !box_.visibleButtons.empty()) press = box_.visibleButtons.front();
        // Posting does not block the helper thread on the box's thread. The message carries
        // BN_CLICKED and the button's handle, as a real click would.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, press)));
    }

    int button_;
    DWORD threadId_;
    HANDLE thread_ = nullptr;
    ShownBox box_;
};

}  // namespace

// The Confirmation kind is titled "Confirm", not after its own name.
TEST(MessageDlg, TitlesOfTheKinds) {
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Error), "Error");
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Warning), "Warning");
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Information), "Information");
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Confirmation), "Confirm");
}

// Each queued answer is used by the next MessageDlg call in order. Once the queue is empty, the
// OK-only box answers mrOk.
TEST(MessageDlg, TheHookAnswersAndSeesTitleTextKindAndButtons) {
    MessageBoxRecorder recorder;
    recorder.QueueAnswer(mrRetry);
    recorder.QueueAnswer(mrNo);
    EXPECT_EQ(MessageDlg("Close Word", MsgDlgType::Warning, MsgDlgButtons::AbortRetry), mrRetry);
    EXPECT_EQ(MessageDlg("Continue?", MsgDlgType::Confirmation, MsgDlgButtons::YesNo), mrNo);
    EXPECT_EQ(MessageDlg("Done", MsgDlgType::Information, MsgDlgButtons::OK), mrOk);
    ASSERT_EQ(recorder.Boxes().size(), 3u);
    EXPECT_EQ(recorder.Boxes()[0].title, "Warning");
    EXPECT_EQ(recorder.Boxes()[0].text, "Close Word");
    EXPECT_EQ(recorder.Boxes()[0].buttons, MsgDlgButtons::AbortRetry);
    EXPECT_EQ(recorder.Boxes()[1].title, "Confirm");
    EXPECT_EQ(recorder.Boxes()[1].type, MsgDlgType::Confirmation);
    EXPECT_EQ(recorder.Boxes()[2].title, "Information");
}

// Both the framework's Exception and a standard exception become an OK-only error box showing
// their message. The recorder keeps the boxes from appearing.
TEST(HandleException, ShowsTheMessageInAnErrorBoxAndGoesOn) {
    MessageBoxRecorder recorder;
    App().HandleException(Exception("Access violation at address 0"));
    App().HandleException(std::runtime_error("plain failure"));
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].title, "Error");
    EXPECT_EQ(recorder.Boxes()[0].type, MsgDlgType::Error);
    EXPECT_EQ(recorder.Boxes()[0].buttons, MsgDlgButtons::OK);
    EXPECT_EQ(recorder.Boxes()[0].text, "Access violation at address 0");
    EXPECT_EQ(recorder.Boxes()[1].text, "plain failure");
}

// The real boxes, answered by a helper thread.

TEST(SystemMessageBox, InformationWithOk) {
    // The answerer exists before MessageDlg, so its thread is already looking when the modal box
    // blocks this one.
    BoxAnswerer answerer(IDOK);
    int result = MessageDlg("All done", MsgDlgType::Information, MsgDlgButtons::OK);
    const ShownBox& box = answerer.Join();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.text, "All done");
    EXPECT_EQ(box.visibleButtons, std::vector<int>{IDOK});
}

TEST(SystemMessageBox, ConfirmationWithYesAndNo) {
    BoxAnswerer answerer(IDNO);
    int result = MessageDlg("Continue?", MsgDlgType::Confirmation, MsgDlgButtons::YesNo);
    const ShownBox& box = answerer.Join();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(result, mrNo);
    EXPECT_EQ(box.title, "Confirm");
    EXPECT_EQ(box.visibleButtons, (std::vector<int>{IDYES, IDNO}));
}

TEST(SystemMessageBox, AbortRetryOffersExactlyThoseTwoButtons) {
    // Each pass gets its own answerer and box. The result is compared directly with the pressed
    // dialog ID.
    for (int press : {IDRETRY, IDABORT}) {
        BoxAnswerer answerer(press);
        int result = MessageDlg("Close Word, then press Retry", MsgDlgType::Warning, MsgDlgButtons::AbortRetry);
        const ShownBox& box = answerer.Join();
        ASSERT_TRUE(box.found);
        EXPECT_EQ(result, press);
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.visibleButtons, (std::vector<int>{IDABORT, IDRETRY}));
    }
}

// First with no active window, where the owner must be the application's hidden window, then with
// a shown and activated form, which must own the box.
TEST(SystemMessageBox, OwnedByTheActiveWindowElseTheApplication) {
    {
        BoxAnswerer answerer(IDOK);
        SetActiveWindow(nullptr);
        MessageDlg("No window", MsgDlgType::Error, MsgDlgButtons::OK);
        const ShownBox& box = answerer.Join();
        ASSERT_TRUE(box.found);
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.owner, App().Handle());
    }
    Form form("TFrameworkTestDlg", 300, 200);
    form.Show();
    SetActiveWindow(form.Handle());
    ASSERT_EQ(GetActiveWindow(), form.Handle());
    BoxAnswerer answerer(IDOK);
    MessageDlg("Over the form", MsgDlgType::Error, MsgDlgButtons::OK);
    EXPECT_EQ(answerer.Join().owner, form.Handle());
}

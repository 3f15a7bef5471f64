/*
 * Holds the single application object, which starts COM for the calling thread, remembers the
 * first form created as the main form and runs the message loop. Run shows that form, then takes
 * messages through ProcessMessage and sleeps in WaitMessage when the queue is empty, until
 * Terminate or a taken WM_QUIT sets the flag; it then runs the main form's DoDestroy. Keystrokes
 * for windows whose top-level ancestor carries WS_EX_CONTROLPARENT go to IsDialogMessageA instead
 * of being translated and dispatched. Handle creates its hidden popup window on first use, and
 * again if that window was destroyed.
 */
#include "Application.h"
#include "Dialogs.h"
#include "Forms.h"
#include <objbase.h>

namespace {

const char kApplicationClass[] = "TApplication";

LRESULT CALLBACK ApplicationWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Tab, arrow keys and Enter move between and press the controls of our forms,
// which carry WS_EX_CONTROLPARENT.
bool IsDialogNavigation(MSG& msg) {
    // Only keyboard messages that have a target window can be dialog navigation; all others take
    // the normal dispatch route.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || !(GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return false;
    // A true result means IsDialogMessageA has already processed the key, so the caller must not
    // translate or dispatch it a second time.
    return IsDialogMessageA(root, &msg) != FALSE;
}

}  // namespace

Application& Application::Instance() {
    // A function-local static is created on the first call and destroyed at program exit, which is
    // when the destructor's DestroyWindow and CoUninitialize run.
    static Application application;
    return application;
}

Application::~Application() {
    if (handle_) DestroyWindow(handle_);
    if (comInitialized_) CoUninitialize();
}

void Application::Initialize() {
    if (comInitialized_) return;
    HRESULT hr = CoInitialize(nullptr);
    // SUCCEEDED is also true for S_FALSE (COM already initialised on this thread), so that call is
    // paired with a CoUninitialize too; after a failure the flag stays false and a later call
    // tries again.
    comInitialized_ = SUCCEEDED(hr);
}

void Application::CreateForm(Form* form) {
    // The first form passed becomes the main form; later forms never replace it.
    if (!mainForm_) mainForm_ = form;
    form->DoCreate();
}

void Application::Run() {
    if (!mainForm_) return;
    // If Terminate was called before Run, the form is not shown, but DoDestroy still runs.
    if (ShowMainForm && !terminated_) mainForm_->Show();
    while (!terminated_) {
        if (!ProcessMessage()) WaitMessage();
    }
    mainForm_->DoDestroy();
}

bool Application::ProcessMessage() {
    MSG msg;
    // False when the queue is empty: Run then waits for input, and ProcessMessages stops.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    // WM_QUIT is never dispatched; it only sets the flag, and true is returned so that
    // ProcessMessages keeps draining what is left.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (!IsDialogNavigation(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void Application::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

// The quit message also ends a modal loop that is running at the time (a message box, say);
// Run's loop then sees the flag.
void Application::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

void Application::Minimize() {
    if (mainForm_) mainForm_->Minimize();
}

// Brings the main form back from the minimised state and to the front.
void Application::Restore() {
    // Nothing happens without a main form or when it is not minimised, so a normal window is not
    // pulled to the front.
    if (!mainForm_ || !mainForm_->IsMinimized()) return;
    mainForm_->Restore();
    SetForegroundWindow(mainForm_->Handle());
}

HWND Application::Handle() {
    if (handle_ && IsWindow(handle_)) return handle_;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ApplicationWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kApplicationClass;
    // On later calls the class already exists and registration fails; the result is ignored and
    // CreateWindowExA uses the class that is there.
    RegisterClassExA(&wc);
    handle_ = CreateWindowExA(0, kApplicationClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    return handle_;
}

std::string Application::ExeName() const {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        // When the path does not fit, the returned length equals the buffer size, so the buffer
        // doubles and the call repeats; e.g. a 300-character path in 260 bytes returns 260, the
        // buffer grows to 520, and the next call returns 300.
        DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void Application::HandleException(const std::exception& e) {
    // The count rises before the modal box is shown, so code that runs while the box is open
    // already sees it.
    ++exceptionsReported_;
    MessageDlg(e.what(), MsgDlgType::Error, MsgDlgButtons::OK);
}

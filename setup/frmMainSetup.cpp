// The setup window: its components and design look, the language entries, the freeing of
// what the window owns, and the program body.
#include "frmMainSetup.h"
#include "Application.h"
#include "MyLib.h"
#include "resources/resource.h"
#include <exception>

// Set by ProgramMain before the application runs; deleted and reset to null when it ends.
TMainSetupDlg* MainSetupDlg = nullptr;

namespace {

// Black text in the Hebrew character set at the given height, bold or not.
FontSpec HebrewFont(int height, bool bold) {
    FontSpec font;
    font.height = height;
    font.bold = bold;
    font.color = RGB(0, 0, 0);
    font.charset = HEBREW_CHARSET;
    return font;
}

// Frees the language entry beside every line, first line first, then empties the list.
void ClearLanguageList(StringList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        // The list owns these objects. Each slot is nulled before Clear, so no slot is left
        // pointing at a freed object.
        delete list->Objects(i);
        list->SetObjects(i, nullptr);
    }
    list->Clear();
}

// The pointer is nulled after delete, so freeing it a second time does nothing. FormDestroy relies
// on this when the destructor calls it again.
template <typename T>
void FreeAndNil(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

TMainSetupDlg::TMainSetupDlg()
    : Form("TMainSetupDlg", 727, 438),
      LHeader(this, "Veridane Setup", 44, 38, 129, 24),
      BNext(this, "Next", 601, 407, 75, 25),
      StartTimer(1000),
      BCancel(this, "Abort", 505, 407, 75, 25),
      LSelectInterfaceLang(this, "Select Interface Language", 43, 74),
      ELangsForInterface(this, 43, 94, 271),
      LogoImage(this, 360, 24, 320, 112),
      EAccept(this, "I Accept the terms of usage", 45, 372, 201),
      MemoAccept(this, 43, 187, 641, 174),
      LLanExtra(this, "You can change the language after setup", 45, 123),
      LVersion(this, "Ver. 1.59", 188, 43) {
    SetCaption("Veridane Setup  Ver. 1.59");
    SetBorderIcons(true, false);
    SetColor(GetSysColor(COLOR_BTNFACE));
    SetFont(FontSpec());
    CenterOnScreen();

    LHeader.SetFont(HebrewFont(19, false));
    LVersion.SetFont(HebrewFont(13, true));

    BNext.SetTabOrder(0);
    BCancel.SetTabOrder(1);
    ELangsForInterface.SetTabOrder(2);
    EAccept.SetTabOrder(3);
    MemoAccept.SetTabOrder(4);

    // Stays off until FormCreate enables it, so no tick comes before start-up has finished.
    StartTimer.SetEnabled(false);
    MemoAccept.SetText("MemoAccept");
    LogoImage.GetPicture().LoadFromResource(MAKEINTRESOURCEA(IDR_DEFAULT_LOGO));

    OnCreate = [this](Object* sender) { FormCreate(sender); };
    OnDestroy = [this](Object* sender) { FormDestroy(sender); };
    StartTimer.OnTimer = [this](Object* sender) { StartTimerTimer(sender); };
    BNext.OnClick = [this](Object* sender) { BNextClick(sender); };
    BCancel.OnClick = [this](Object* sender) { BCancelClick(sender); };
    EAccept.OnClick = [this](Object* sender) { EAcceptClick(sender); };
    ELangsForInterface.OnChange = [this](Object* sender) { ELangsForInterfaceChange(sender); };
}

TMainSetupDlg::~TMainSetupDlg() {
    // The window may go without ever having been closed; whatever it still owns goes with it.
    // FormDestroy leaves nothing behind to free twice.
    OnDestroy = nullptr;
    StartTimer.SetEnabled(false);
    FormDestroy(this);
}

void TMainSetupDlg::FormDestroy(Object* /*Sender*/) {
    FreeAndNil(MessageList);
    FreeAndNil(UpdateFiles);
    FreeAndNil(FilesInst);
    ClearLanguagesScript();
    ClearLanguagesInterface();
    FreeAndNil(LanguagesScript);
    FreeAndNil(LanguagesInterface);
}

void TMainSetupDlg::ClearLanguagesScript() { ClearLanguageList(LanguagesScript); }

void TMainSetupDlg::ClearLanguagesInterface() { ClearLanguageList(LanguagesInterface); }

void TMainSetupDlg::NoteFailure() { ExitCode = ExitFailed; }

void TMainSetupDlg::NoteStepFailure() {
    NoteFailure();
    // StepFailed is what makes RunInstallation show its closing notice and point to the log.
    StepFailed = true;
}

void TMainSetupDlg::NoteCompleted() {
    // A failure is never overwritten: NoteFailure followed by NoteCompleted still leaves
    // ExitFailed.
    if (ExitCode != ExitFailed) ExitCode = ExitCompleted;
}

int ProgramMain() {
    // Called before anything else. Its error is logged only once the window exists, because
    // WriteLog is a member of the window.
    const std::string librarySearchError = RestrictLibrarySearch();
    // Stays ExitFailed when Initialize, window creation or Run throws.
    int exitCode = ExitFailed;
    try {
        App().Initialize();
        MainSetupDlg = new TMainSetupDlg;
        App().CreateForm(MainSetupDlg);
        if (!librarySearchError.empty())
            MainSetupDlg->WriteLog("Library search not restricted to the system folder: " + librarySearchError);
        App().Run();
        // A failure that reached the application's report was shown to the user.
        if (App().ExceptionsReported() > 0) MainSetupDlg->NoteFailure();
        exitCode = MainSetupDlg->ExitCode;
    } catch (const std::exception& e) {
        App().HandleException(e);
    } catch (...) {
    }
    // A window that was never created leaves the pointer null, which delete accepts.
    delete MainSetupDlg;
    MainSetupDlg = nullptr;
    return exitCode;
}

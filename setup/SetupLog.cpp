// Messages, message boxes and the run log of the setup window.
#include "frmMainSetup.h"
#include "MyLib.h"
#include "SysUtils.h"
#include <windows.h>
#include <exception>

// Cleared on the first lost log line only; after that, lost lines still count as failures but show
// no box.
bool ReportLogError = true;

namespace {

// LoadMessages pads the list to at least this many lines, so every default message number and
// every GetMsg number below 25 finds a line of its own.
const int kMessageLines = 25;
const char kMessageNotDefined[] = "Message not defined";

// number is the zero-based line of MessageList whose text is replaced; text may use '|' for a line
// break and {Mail}, which GetMsg fills in.
struct DefaultMessage {
    int number;
    const char* text;
};

// Put in place of a line that is empty or holds only its number and ";".
const DefaultMessage kDefaultMessages[] = {
    {2, "To continue setup you must close Microsoft Word|Please ensure you have closed any running "
        "instances of Microsoft Word/Microsoft Mail before selecting \"Retry\"."},
    {4, "Veridane setup didn't identify Microsoft Word on this computer.|If you know that Microsoft "
        "Word is Installed you can press <YES> to Continue."},
    {5, "Setup has detected on this computer Word version which is not supported by VERIDANE|The "
        "version is: {version} |If you are using a different version press 'YES' to Continue"},
    {6, "Setup can't be completed because .Net FrameWork 4 is not installed on this computer."},
    {7, "You can download .Net from Microsoft site for free"},
    {9, "Installing SQLite ODBC Driver"},
    {10, "SQLite ODBC Driver was not installed successfully"},
    {11, "One or more files were not copied successfully, please send log file to mail: {Mail}"},
    {12, "Veridan was not found on this computer.|In order to use this update you need to install "
         "Veridan first."},
    {13, "Installation completed successfully"},
    {14, "Installation ended with error"},
};

}  // namespace

// Each entry is one line, "time: text" ending in CR LF. An exception from the append counts as a
// line not written.
void TMainSetupDlg::WriteLog(const std::string& text) {
    bool written = false;
    try {
        written = AppendFileBytes(LogFile, NowToStr() + ": " + text + "\r\n");
    } catch (...) {
    }
    if (written) return;
    // A lost line is a failure, told in one box per run.
    NoteFailure();
    if (!ReportLogError) return;
    // The flag is cleared before the box because ErrorDlg logs its own text through WriteLog. That
    // write fails on the same file, and with the flag already false the nested call only notes the
    // failure and returns, so it does not loop back into ErrorDlg.
    ReportLogError = false;
    try {
        ErrorDlg("Can not write to log file: \"" + LogFile + "\"");
    } catch (...) {
    }
}

void TMainSetupDlg::LogLastError(const std::string& text) {
    // Taken first: writing the log is itself a series of system calls.
    DWORD code = GetLastError();
    std::string systemText = SystemErrorText(code);
    // Two indented entries: the caller's text, then the system's text for the code taken above.
    WriteLog("  " + text);
    WriteLog("  -> " + systemText);
}

// Builds the list anew on every call. File lines have the form "number;text", and the line's
// position, not its number, is what GetMsg looks up.
void TMainSetupDlg::LoadMessages() {
    try {
        delete MessageList;
        MessageList = new StringList;
        // A missing file leaves an empty list, so after padding only the numbers in
        // kDefaultMessages hold text.
        if (FileExists(MessagesFile)) MessageList->LoadFromFile(MessagesFile);
        while (MessageList->Count() < kMessageLines) MessageList->Add("");

        for (const DefaultMessage& message : kDefaultMessages) {
            const std::string& line = MessageList->Strings(message.number);
            if (line.empty() || line == IntToStr(message.number) + ";")
                MessageList->SetStrings(message.number, message.text);
        }

        for (int i = 0; i < MessageList->Count(); ++i) {
            const std::string& line = MessageList->Strings(i);
            // Only the first ';' splits, so a message may hold further semicolons. The default
            // texts contain none, so this pass leaves them unchanged.
            size_t semicolon = line.find(';');
            if (semicolon != std::string::npos) MessageList->SetStrings(i, Trim(line.substr(semicolon + 1)));
        }
    } catch (const std::exception& e) {
        NoteStepFailure();
        WriteLog(std::string("Exception in TMainSetupDlg.LoadMessages(): ") + e.what());
    }
}

std::string TMainSetupDlg::GetMsg(int number) {
    // Before LoadMessages has run, MessageList is null and every number gets "Message not
    // defined".
    if (!MessageList || number < 0 || number >= MessageList->Count()) return kMessageNotDefined;
    std::string text = ReplaceAll(MessageList->Strings(number), "|", "\r");
    return ReplaceAll(text, "{Mail}", Mail);
}

void TMainSetupDlg::ErrorDlg(int number) {
    std::string text = GetMsg(number);
    ShowErrorMsg(text);
    // CrToSpace keeps the log entry on one line; the box itself shows the line breaks.
    WriteLog("ErrorDlg(" + IntToStr(number) + "): " + CrToSpace(text));
}

void TMainSetupDlg::ErrorDlg(const std::string& text) {
    ShowErrorMsg(text);
    WriteLog("ErrorDlg(): " + CrToSpace(text));
}

void TMainSetupDlg::MsgDlg(int number) {
    std::string text = GetMsg(number);
    ShowInfoMsg(text);
    WriteLog("MsgDlg(" + IntToStr(number) + "): " + CrToSpace(text));
}

void TMainSetupDlg::MsgDlg(const std::string& text, int number) {
    ShowInfoMsg(text);
    // -1 means no number, which logs as "MsgDlg(): text".
    std::string label = number == -1 ? std::string() : IntToStr(number);
    WriteLog("MsgDlg(" + label + "): " + CrToSpace(text));
}

// Messages and the run log of the uninstaller window.
#include "frmUnInst.h"
#include "Exception.h"
#include "MyLib.h"

namespace {

// Used only when the messages file is missing; the texts are the shipped ones, as they stand.
const char* const kBuiltInMessages[] = {
    "Comments",
    "1;",
    "2;To continue setup you must close Microsoft Word|Please ensure you have closed any running "
    "instances of Microsoft Word/Microsft Mail before selecting \"Retry\".",
    "3;",
    "4;",
    "5;",
    "6;",
    "7;",
    "8;",
    "9;",
    "10;",
    "11;This will uninstall VERIDAE. Are you sure you want to continue?",
    "12;",
    "13;",
};

// The input/output failure's message for a Windows error code.
std::string InOutErrorText(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return "File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "Disk full";
    default: return "I/O error " + IntToStr(code);
    }
}

}  // namespace

void TUnInstMainDlg::LoadMessages() {
    MessageList = std::make_unique<StringList>();
    if (FileExists(MessagesFile)) {
        MessageList->LoadFromFile(MessagesFile);
    } else {
        for (const char* line : kBuiltInMessages) MessageList->Add(line);
    }
    for (int i = 0; i < MessageList->Count(); ++i) {
        const std::string& line = MessageList->Strings(i);
        size_t semicolon = line.find(';');
        if (semicolon != std::string::npos) MessageList->SetStrings(i, line.substr(semicolon + 1));
    }
}

std::string TUnInstMainDlg::GetMsg(int number) {
    if (!MessageList || number < 0 || number >= MessageList->Count()) return "Message not defined";
    return ReplaceAll(MessageList->Strings(number), "|", "\r");
}

// One line, the file opened and closed for it. A failure passes to the caller.
void TUnInstMainDlg::WriteLog(const std::string& text) {
    if (!AppendFileBytes(LogFile, NowToStr() + ": " + text + "\r\n")) {
        DWORD error = GetLastError();
        throw EInOutError(InOutErrorText(error), error);
    }
}

// The error code is taken before the first line is written, which makes system calls itself.
void TUnInstMainDlg::LogLastError(const std::string& text) {
    DWORD code = GetLastError();
    WriteLog("  " + text);
    WriteLog("  -> " + SystemErrorText(code));
}

// The three plain message boxes: one kind each, a single OK button.
#include "MyLib.h"
#include "Dialogs.h"

void ShowErrorMsg(const std::string& text) {
    MessageDlg(text, MsgDlgType::Error, MsgDlgButtons::OK);
}

void ShowWarningMsg(const std::string& text) {
    MessageDlg(text, MsgDlgType::Warning, MsgDlgButtons::OK);
}

void ShowInfoMsg(const std::string& text) {
    MessageDlg(text, MsgDlgType::Information, MsgDlgButtons::OK);
}

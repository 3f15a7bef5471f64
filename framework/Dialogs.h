#pragma once
// The standard modal message boxes.
#include <functional>
#include <string>

enum class MsgDlgType { Error, Warning, Information, Confirmation };
enum class MsgDlgButtons { OK, YesNo, AbortRetry };

// Modal results, as the box's button ids (IDOK, IDYES, ...).
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Title of each kind: "Error", "Warning", "Information", "Confirm".
std::string MsgDlgTitle(MsgDlgType type);

// Shows the box with the kind's icon and title, owned by the application's active window,
// and returns the button pressed. The Abort/Retry box offers exactly those two buttons.
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);

// Tests answer boxes here: while a hook is set, MessageDlg shows nothing and returns the
// hook's answer. Nothing in the programs sets it.
using MessageDlgHook = std::function<int(const std::string& title, const std::string& text,
                                         MsgDlgType type, MsgDlgButtons buttons)>;
void SetMessageDlgHook(MessageDlgHook hook);

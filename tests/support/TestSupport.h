#pragma once
// Helpers the unit and end-to-end tests share: scratch folders, files, answered message boxes.
#include "Dialogs.h"
#include <deque>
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

// The texts of a run log: each line without its date and time and the ": " after them.
std::vector<std::string> LogTexts(const std::string& logPath);

// Path of a built fixture program or dll (tests/fixtures in the build folder).
std::string FixturePath(const std::string& fileName);
// Path below the source tree, such as "examples\\kit".
std::string SourcePath(const std::string& relative);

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

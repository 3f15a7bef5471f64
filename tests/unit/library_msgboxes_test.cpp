// The three plain message boxes: kind, title, text and the single OK button.
#include "MyLib.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

TEST(MessageBoxes, EachShowsItsKindWithTitleTextAndOk) {
    const struct {
        void (*show)(const std::string&);
        MsgDlgType type;
        const char* title;
    } cases[] = {
        {ShowErrorMsg, MsgDlgType::Error, "Error"},
        {ShowWarningMsg, MsgDlgType::Warning, "Warning"},
        {ShowInfoMsg, MsgDlgType::Information, "Information"},
    };
    for (const auto& c : cases) {
        // Built inside the loop, so each case is recorded on its own and the size check of 1 holds
        // per routine; a failed ASSERT ends the test before Boxes()[0] is read from an empty list.
        MessageBoxRecorder recorder;
        // The CRLF break is checked below to arrive unchanged in the box text.
        c.show("First line\r\nSecond line");
        ASSERT_EQ(recorder.Boxes().size(), 1u) << c.title;
        const MessageBoxRecorder::Box& box = recorder.Boxes()[0];
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, "First line\r\nSecond line");
        EXPECT_EQ(box.type, c.type) << c.title;
        EXPECT_EQ(box.buttons, MsgDlgButtons::OK) << c.title;
    }
}

// Pauses that keep a window of the program responsive.
#include "Exception.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {

const double kMsPerDay = 86400000.0;

}  // namespace

TEST(MsToTime, DurationsAsFractionsOfADay) {
    const std::vector<unsigned> counts = {0, 1, 999, 1000, 2000, 59999, 60000, 65535, 3599999, 3723004,
                                          86399999};
    for (unsigned ms : counts) EXPECT_DOUBLE_EQ(MsToTime(ms), ms / kMsPerDay) << ms;
    EXPECT_DOUBLE_EQ(MsToTime(3723004), (1 * 3600 + 2 * 60 + 3) / 86400.0 + 4 / kMsPerDay);
}

TEST(MsToTime, ADayOrMoreCannotBeEncoded) {
    EXPECT_THROW(MsToTime(86400000), EConvertError);
}

TEST(WaitProcessingMessages, WaitsAtLeastTheTimeAndKeepsTheWindowResponsive) {
    CountingWindow window;
    PostMessageA(window.Handle(), WM_APP, 0, 0);
    SetTimer(window.Handle(), 1, 100, nullptr);
    TDateTime start = Now();
    WaitProcessingMessages(2000);
    TDateTime end = Now();
    KillTimer(window.Handle(), 1);
    EXPECT_GE(end, start + MsToTime(2000));
    EXPECT_EQ(window.posted, 1);
    EXPECT_GT(window.ticks, 0);
}

TEST(WaitProcessingMessages, ZeroProcessesPendingMessagesOnce) {
    CountingWindow window;
    PostMessageA(window.Handle(), WM_APP, 0, 0);
    PostMessageA(window.Handle(), WM_APP, 0, 0);
    WaitProcessingMessages(0);
    EXPECT_EQ(window.posted, 2);
}

TEST(WaitUntil, PassedDeadlineReturnsAfterOnePass) {
    CountingWindow window;
    PostMessageA(window.Handle(), WM_APP, 0, 0);
    WaitUntil(Now() - MsToTime(1000));
    EXPECT_EQ(window.posted, 1);
}

TEST(WaitUntil, ReturnsOnlyOnceTheDeadlineHasPassed) {
    CountingWindow window;
    SetTimer(window.Handle(), 1, 50, nullptr);
    TDateTime deadline = Now() + MsToTime(300);
    WaitUntil(deadline);
    KillTimer(window.Handle(), 1);
    EXPECT_GT(Now(), deadline);
    EXPECT_GT(window.ticks, 0);
}

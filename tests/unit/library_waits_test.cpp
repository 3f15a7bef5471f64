// Pauses that keep a window of the program responsive.
#include "Exception.h"
#include "MyLib.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstdlib>
#include <vector>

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
    long long start = DateTimeToMs(Now());
    WaitProcessingMessages(2000);
    long long end = DateTimeToMs(Now());
    KillTimer(window.Handle(), 1);
    EXPECT_GE(end - start, 2000);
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
    EXPECT_GT(DateTimeToMs(Now()), DateTimeToMs(deadline));
    EXPECT_GT(window.ticks, 0);
}

namespace {

// A clock that gives the readings set, one per call, the last one again once they are used up.
class GivenReadings {
public:
    explicit GivenReadings(const std::vector<TDateTime>& readings) {
        readings_ = readings;
        taken_ = 0;
        SetWaitClock(Next);
    }
    ~GivenReadings() { SetWaitClock(nullptr); }
    GivenReadings(const GivenReadings&) = delete;
    GivenReadings& operator=(const GivenReadings&) = delete;
    size_t Taken() const { return taken_; }

private:
    static TDateTime Next() {
        size_t index = taken_ < readings_.size() ? taken_ : readings_.size() - 1;
        ++taken_;
        return readings_[index];
    }
    static std::vector<TDateTime> readings_;
    static size_t taken_;
};

std::vector<TDateTime> GivenReadings::readings_;
size_t GivenReadings::taken_ = 0;

TDateTime UlpsAway(TDateTime value, int ulps) {
    for (int i = 0; i < std::abs(ulps); ++i) value = std::nextafter(value, ulps < 0 ? 0.0 : 1e6);
    return value;
}

}  // namespace

// The clock reads whole milliseconds: the reading of the deadline's own millisecond is not
// later than the deadline, whichever way the last bits of either fall (a reading carried with
// more precision than a stored double, on the x87, lands a hair above or below); the next
// millisecond is.
TEST(WaitUntil, TheDeadlinesOwnMillisecondHasNotPassedIt) {
    const long long deadlineMs = 4006540800000LL + 54245789;   // 16 December 2026 15:04:05.789
    const TDateTime atDeadline = deadlineMs / kMsPerDay;
    const TDateTime before = (deadlineMs - 1) / kMsPerDay;
    const TDateTime after = (deadlineMs + 1) / kMsPerDay;
    for (int deadlineUlps : {-4, -1, 0, 1, 4}) {
        for (int readingUlps : {-4, -1, 0, 1, 4}) {
            GivenReadings clock({before, UlpsAway(atDeadline, readingUlps), after});
            WaitUntil(UlpsAway(atDeadline, deadlineUlps));
            EXPECT_EQ(clock.Taken(), 3u) << "deadline " << deadlineUlps << " ulps, reading " << readingUlps << " ulps";
        }
    }
}

// The deadline is the clock's reading plus the time, so a wait of 2000 ms that starts at
// 15:04:05.789 returns at the first reading after 15:04:07.789.
TEST(WaitProcessingMessages, ReturnsAtTheFirstReadingPastTheTime) {
    const long long startMs = 4006540800000LL + 54245789;
    GivenReadings clock({startMs / kMsPerDay, (startMs + 1999) / kMsPerDay, (startMs + 2000) / kMsPerDay,
                         (startMs + 2001) / kMsPerDay});
    WaitProcessingMessages(2000);
    EXPECT_EQ(clock.Taken(), 4u);
}

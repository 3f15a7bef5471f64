// Pauses that keep processing the window's messages.
#include "MyLib.h"
#include "Application.h"
#include "Exception.h"

TDateTime MsToTime(unsigned ms) {
    unsigned hours = ms / 3600000;
    unsigned minutes = ms / 60000 - hours * 60;
    unsigned seconds = ms / 1000 - (hours * 3600 + minutes * 60);
    unsigned milliseconds = ms % 1000;
    if (hours >= 24) throw EConvertError("Invalid argument to time encode");
    const double kMsPerDay = 24.0 * 60 * 60 * 1000;
    return (hours * 3600000.0 + minutes * 60000.0 + seconds * 1000.0 + milliseconds) / kMsPerDay;
}

namespace {

WaitClock g_clock = nullptr;

TDateTime ReadClock() { return g_clock ? g_clock() : Now(); }

}  // namespace

void SetWaitClock(WaitClock clock) { g_clock = clock; }

// Compared in whole milliseconds: the reading that matches the deadline is not later than it,
// whatever the last bits of the two doubles say.
void WaitUntil(TDateTime deadline) {
    const long long deadlineMs = DateTimeToMs(deadline);
    do {
        App().ProcessMessages();
    } while (!(DateTimeToMs(ReadClock()) > deadlineMs));
}

void WaitProcessingMessages(unsigned short ms) {
    if (ms == 0) {
        App().ProcessMessages();
        return;
    }
    WaitUntil(ReadClock() + MsToTime(ms));
}

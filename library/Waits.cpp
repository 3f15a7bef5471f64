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

void WaitUntil(TDateTime deadline) {
    do {
        App().ProcessMessages();
    } while (!(Now() > deadline));
}

void WaitProcessingMessages(unsigned short ms) {
    if (ms == 0) {
        App().ProcessMessages();
        return;
    }
    WaitUntil(Now() + MsToTime(ms));
}

/*
 * Wraps a thread timer, which has no window. SetEnabled and SetInterval both go through Restart,
 * which kills and unregisters any running timer. Restart starts a new one only while the timer is
 * enabled with a nonzero interval, and records its id in the shared map so that TimerProc can find
 * the object and raise OnTimer.
 */
#include "Forms.h"
#include <map>

namespace {

// Thread timers carry no window, so the callback finds its object by the timer's id.
std::map<UINT_PTR, Timer*>& Timers() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

}  // namespace

Timer::Timer(unsigned intervalMs) : interval_(intervalMs) {}

Timer::~Timer() {
    // Clearing enabled_ first makes Restart only kill and unregister, so no later callback reaches
    // the destroyed object.
    enabled_ = false;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Restart();
}

void Timer::SetInterval(unsigned ms) {
    if (interval_ == ms) return;
    interval_ = ms;
    Restart();
}

void Timer::Restart() {
    if (id_) {
        KillTimer(nullptr, id_);
        Timers().erase(id_);
        id_ = 0;
    }
    if (!enabled_ || interval_ == 0) return;
    id_ = SetTimer(nullptr, 0, interval_, TimerProc);
    if (id_) Timers()[id_] = this;
}

void CALLBACK Timer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Timers().find(id);
    if (found == Timers().end()) return;
    Timer* timer = found->second;
    RunEvent(timer->OnTimer, timer);
}

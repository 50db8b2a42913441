/*
 * Turns a changed interval or enabled flag into a start or stop of the implementation's countdown,
 * and passes its end on to the handler.
 */
#include "platform/timer.h"

namespace qv::platform {

void Timer::setInterval(int32_t ms) {
    if (ms == interval_) {
        return;
    }
    interval_ = ms;
    reschedule();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) {
        return;
    }
    enabled_ = on;
    reschedule();
}

void Timer::reschedule() {
    if (running()) {
        startCountdown(interval_);
    } else {
        stopCountdown();
    }
}

// The base constructor cannot do this, as the derived overrides are not in place there yet.
void Timer::applyInitialState() {
    reschedule();
}

void Timer::deliverTick() {
    if (handler_) {
        // A copy: the handler may replace itself while it runs.
        Handler h = handler_;
        h();
    }
}

double Clock::timeOfDay() const {
    return static_cast<double>(now().time().msecsSinceStartOfDay()) / 86400000.0;
}

}  // namespace qv::platform

#include "platform/time/timer.h"

#include <algorithm>

namespace qv::platform {

Timer::Timer(Clock& clock, int32_t interval, bool enabled)
    : clock_(clock), interval_(interval), enabled_(enabled) {}

Timer::~Timer() {
    if (deferrable_) {
        clock_.release(this);
    }
}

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

void Timer::setDeferrable(bool on) {
    if (on == deferrable_) {
        return;
    }
    const bool wasHeld = held();
    deferrable_ = on;
    if (on) {
        clock_.adopt(this);
    } else {
        clock_.release(this);
    }
    if (!wasHeld && held()) {
        hold();
    } else if (wasHeld && !held()) {
        resume();
    }
}

bool Timer::held() const {
    return deferrable_ && clock_.deferring();
}

void Timer::reschedule() {
    if (!running()) {
        stopCountdown();
        return;
    }
    restartCountdown();
    if (held()) {
        stopCountdown();
    } else {
        startCountdown(interval_);
    }
}

void Timer::hold() {
    if (running()) {
        stopCountdown();
    }
}

void Timer::resume() {
    if (running()) {
        resumeCountdown();
    }
}

void Timer::applyInitialState() {
    reschedule();
}

void Timer::deliverTick() {
    // Held ticks that fall before this one come first, so that the countdowns
    // they restart keep their order with this one's.
    clock_.catchUp();
    if (running()) {
        // The countdown starts again at once, as a window timer's does.
        restartCountdown();
    }
    if (handler_) {
        // A copy: the handler may replace itself while it runs.
        Handler h = handler_;
        h();
    }
}

void Timer::restartCountdown() {
    const int64_t now = clock_.nowMs();
    countdown_ = {now + interval_, now, clock_.nextCountdownSeq()};
}

QDateTime Clock::now() const {
    const QDateTime current = currentTime();
    return replaying_ ? current.addMSecs(replayMs_ - steadyMs()) : current;
}

double Clock::timeOfDay() const {
    return static_cast<double>(now().time().msecsSinceStartOfDay()) / 86400000.0;
}

void Clock::post(std::function<void()> fn) {
    if (replaying_) {
        replayPosted_.push_back(std::move(fn));
    } else {
        enqueue(std::move(fn));
    }
}

void Clock::adopt(Timer* t) {
    deferrable_.push_back(t);
}

void Clock::release(Timer* t) {
    deferrable_.erase(std::remove(deferrable_.begin(), deferrable_.end(), t), deferrable_.end());
}

void Clock::setDeferring(bool on) {
    on = on && deferringAllowed_;
    if (on == deferring_) {
        return;
    }
    if (on) {
        deferring_ = true;
        for (Timer* t : deferrable_) {
            t->hold();
        }
        return;
    }
    catchUp();
    deferring_ = false;
    // In the order they fall due, so that ties keep their order.
    std::vector<Timer*> resumed = deferrable_;
    std::sort(resumed.begin(), resumed.end(),
              [](const Timer* a, const Timer* b) { return a->countdown_ < b->countdown_; });
    for (Timer* t : resumed) {
        t->resume();
    }
}

Timer* Clock::nextHeld(const CountdownKey& limit) const {
    Timer* best = nullptr;
    for (Timer* t : deferrable_) {
        if (t->running() && t->countdown_ < limit &&
            (best == nullptr || t->countdown_ < best->countdown_)) {
            best = t;
        }
    }
    return best;
}

void Clock::catchUp() {
    if (!deferring_ || replaying_) {
        return;
    }
    const CountdownKey limit = deliveryKey();
    struct Replay {
        Clock& c;
        ~Replay() {
            c.replaying_ = false;
            c.replayPosted_.clear();
        }
    } replay{*this};
    replaying_ = true;
    while (Timer* t = nextHeld(limit)) {
        replayMs_ = t->countdown_.due;
        t->deliverTick();
        // What the tick posted runs at its moment, before the next tick, as
        // the message loop would have run it.
        while (!replayPosted_.empty()) {
            auto fn = std::move(replayPosted_.front());
            replayPosted_.pop_front();
            fn();
        }
    }
}

}  // namespace qv::platform

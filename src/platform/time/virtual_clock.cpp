#include "platform/time/virtual_clock.h"

#include <algorithm>

namespace qv::platform {

class VirtualTimer final : public Timer {
  public:
    VirtualTimer(VirtualClock& clock, int32_t interval, bool enabled)
        : Timer(clock, interval, enabled), virtualClock_(clock) {
        applyInitialState();
    }
    ~VirtualTimer() override { virtualClock_.forget(this); }

    bool armed = false;

    void fire() { deliverTick(); }

  protected:
    // The countdown's place is kept by the base class; a resumed one keeps
    // its place, so ties come out as if it had never been held.
    void startCountdown(int32_t) override { virtualClock_.arm(this); }
    void resumeCountdown() override { virtualClock_.arm(this); }
    void stopCountdown() override { virtualClock_.disarm(this); }

  private:
    VirtualClock& virtualClock_;
};

VirtualClock::VirtualClock() : VirtualClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0))) {}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::createTimer(int32_t interval, bool enabled) {
    auto t = std::make_unique<VirtualTimer>(*this, interval, enabled);
    timers_.push_back(t.get());
    return t;
}

QDateTime VirtualClock::currentTime() const {
    return start_.addMSecs(now_);
}

void VirtualClock::enqueue(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void VirtualClock::flushPosted() {
    // Posted work may post more, or run a nested loop that flushes too: each
    // item leaves the queue before it runs, so nothing runs twice or is lost.
    while (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        // Delivered as the message loop delivers it: held work first.
        catchUp();
        fn();
    }
}

void VirtualClock::arm(VirtualTimer* t) {
    t->armed = true;
}

void VirtualClock::disarm(VirtualTimer* t) {
    t->armed = false;
}

void VirtualClock::forget(VirtualTimer* t) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

VirtualTimer* VirtualClock::nextDue(int64_t limit) const {
    VirtualTimer* best = nullptr;
    for (VirtualTimer* t : timers_) {
        if (!t->armed || t->countdown().due > limit) {
            continue;
        }
        if (best == nullptr || t->countdown() < best->countdown()) {
            best = t;
        }
    }
    return best;
}

void VirtualClock::advance(int64_t ms) {
    const int64_t target = now_ + std::max<int64_t>(ms, 0);
    flushPosted();
    while (VirtualTimer* t = nextDue(target)) {
        delivering_ = t->countdown();
        now_ = delivering_.due;
        t->fire();
        flushPosted();
    }
    // A nested loop inside a tick may have moved time further on already.
    now_ = std::max(now_, target);
    delivering_ = CountdownKey::after(now_);
}

int64_t VirtualClock::advanceToNextTick() {
    VirtualTimer* t = nextDue(INT64_MAX);
    if (t == nullptr) {
        return -1;
    }
    const int64_t due = t->countdown().due;
    advance(due - now_);
    return due;
}

}  // namespace qv::platform

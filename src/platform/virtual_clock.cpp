#include "platform/virtual_clock.h"

#include <algorithm>

namespace qv::platform {

class VirtualTimer final : public Timer {
  public:
    VirtualTimer(VirtualClock& clock, int32_t interval, bool enabled)
        : Timer(interval, enabled), clock_(clock) {
        applyInitialState();
    }
    ~VirtualTimer() override { clock_.forget(this); }

    bool armed = false;
    int64_t due = 0;
    uint64_t seq = 0;

    void fire() { deliverTick(); }

  protected:
    void startCountdown(int32_t ms) override { clock_.arm(this, ms); }
    void stopCountdown() override { clock_.disarm(this); }

  private:
    VirtualClock& clock_;
};

VirtualClock::VirtualClock() : VirtualClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0))) {}

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::createTimer(int32_t interval, bool enabled) {
    auto t = std::make_unique<VirtualTimer>(*this, interval, enabled);
    timers_.push_back(t.get());
    return t;
}

QDateTime VirtualClock::now() const {
    return start_.addMSecs(now_);
}

void VirtualClock::post(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void VirtualClock::flushPosted() {
    // Posted work may post more, or run a nested loop that flushes too: each
    // item leaves the queue before it runs, so nothing runs twice or is lost.
    while (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
}

void VirtualClock::arm(VirtualTimer* t, int32_t ms) {
    t->armed = true;
    t->due = now_ + ms;
    t->seq = ++armSeq_;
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
        if (!t->armed || t->due > limit) {
            continue;
        }
        if (best == nullptr || t->due < best->due || (t->due == best->due && t->seq < best->seq)) {
            best = t;
        }
    }
    return best;
}

void VirtualClock::advance(int64_t ms) {
    const int64_t target = now_ + std::max<int64_t>(ms, 0);
    flushPosted();
    while (VirtualTimer* t = nextDue(target)) {
        now_ = t->due;
        // The countdown starts again at once, as a window timer's does.
        arm(t, t->interval());
        t->fire();
        flushPosted();
    }
    // A nested loop inside a tick may have moved time further on already.
    now_ = std::max(now_, target);
}

int64_t VirtualClock::advanceToNextTick() {
    VirtualTimer* t = nextDue(INT64_MAX);
    if (t == nullptr) {
        return -1;
    }
    const int64_t due = t->due;
    advance(due - now_);
    return due;
}

}  // namespace qv::platform

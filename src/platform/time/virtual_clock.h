#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/time/timer.h"

namespace qv::platform {

// A clock for tests: time moves only when advance() is called. advance()
// delivers every tick that falls due in order of due time, then in the order
// in which the timers' countdowns were (re)started; a timer that restarts
// after its tick counts as armed at that moment.
class VirtualClock final : public Clock {
  public:
    // Starts at 2026-03-02 09:00:00.000 local time unless told otherwise.
    VirtualClock();
    explicit VirtualClock(QDateTime start);
    ~VirtualClock() override;

    std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) override;

    // Milliseconds since the clock was created (while ticks are replayed, the
    // time of the tick being replayed).
    int64_t elapsed() const { return nowMs(); }
    // Runs what was posted, then every tick due within ms (and what those
    // ticks post, at their moment), then sets the time to now + ms.
    void advance(int64_t ms);
    // Runs what was posted, without moving time. Safe to call from posted
    // work or a tick, as a nested message loop would.
    void flushPosted();
    // Delivers ticks up to the next due time and returns it;
    // -1 when no timer runs.
    int64_t advanceToNextTick();
    // How many timers exist and how much work waits to run: a long run
    // must not pile either up.
    size_t timerCount() const { return timers_.size(); }
    size_t postedCount() const { return posted_.size(); }

  protected:
    QDateTime currentTime() const override;
    int64_t steadyMs() const override { return now_; }
    void enqueue(std::function<void()> fn) override;
    CountdownKey deliveryKey() const override { return delivering_; }

  private:
    friend class VirtualTimer;
    void arm(class VirtualTimer* t);
    void disarm(class VirtualTimer* t);
    void forget(class VirtualTimer* t);
    class VirtualTimer* nextDue(int64_t limit) const;

    QDateTime start_;
    int64_t now_ = 0;
    // The tick being delivered, or after everything due by now.
    CountdownKey delivering_ = CountdownKey::after(0);
    std::vector<class VirtualTimer*> timers_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace qv::platform

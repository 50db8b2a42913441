#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QDateTime>

namespace qv::platform {

// A window timer: an interval in milliseconds and an enabled flag.
// Setting either to the value it already has changes nothing and a running
// countdown goes on; a different value restarts the countdown. An interval
// of 0 (or below) or a disabled timer is stopped. After each tick the
// countdown starts again with the same interval. Ticks are delivered on the
// user-interface thread.
class Timer {
  public:
    using Handler = std::function<void()>;

    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(int32_t ms);
    void setEnabled(bool on);
    int32_t interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    // Counting down: enabled with a positive interval.
    bool running() const { return enabled_ && interval_ > 0; }

    void setOnTick(Handler handler) { handler_ = std::move(handler); }

  protected:
    Timer(int32_t interval, bool enabled) : interval_(interval), enabled_(enabled) {}
    // Implementations start (or restart) the countdown, or stop it.
    virtual void startCountdown(int32_t ms) = 0;
    virtual void stopCountdown() = 0;
    // Called by implementations when the countdown has run out.
    void deliverTick();
    // Implementations call this once they are ready, to honour the initial state.
    void applyInitialState();

  private:
    void reschedule();

    int32_t interval_;
    bool enabled_;
    Handler handler_;
};

// Source of timers and of the current date and time.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) = 0;
    // The current local date and time.
    virtual QDateTime now() const = 0;
    // The time of day as a fraction of a day (0 <= t < 1).
    double timeOfDay() const;
    // Runs fn on the user-interface thread after the current handler has
    // returned, in the order of posting (completion notifications use it).
    virtual void post(std::function<void()> fn) = 0;
};

}  // namespace qv::platform

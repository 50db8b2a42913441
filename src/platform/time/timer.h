#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QDateTime>

namespace qv::platform {

class Clock;

// Where a countdown stands among the others: its due time, the time it was
// (re)started and the order of starting. Ticks due at the same millisecond
// come in the order their countdowns started.
struct CountdownKey {
    int64_t due = 0;
    int64_t started = 0;
    uint64_t seq = 0;
    // After everything due by `ms`.
    static CountdownKey after(int64_t ms) {
        return {ms, std::numeric_limits<int64_t>::max(), std::numeric_limits<uint64_t>::max()};
    }
    auto operator<=>(const CountdownKey&) const = default;
};

// A window timer: an interval in milliseconds and an enabled flag.
// Setting either to the value it already has changes nothing and a running
// countdown goes on; a different value restarts the countdown. An interval
// of 0 (or below) or a disabled timer is stopped. After each tick the
// countdown starts again with the same interval. Ticks are delivered on the
// user-interface thread.
//
// A deferrable timer drives work nobody can see while the clock defers (the
// main window is hidden): its countdowns then wake nobody. The clock keeps
// them and replays their ticks, in order and each at its own time, when it
// catches up (see Clock::catchUp).
class Timer {
  public:
    using Handler = std::function<void()>;

    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(int32_t ms);
    void setEnabled(bool on);
    int32_t interval() const { return interval_; }
    bool enabled() const { return enabled_; }
    // Counting down: enabled with a positive interval.
    bool running() const { return enabled_ && interval_ > 0; }

    void setOnTick(Handler handler) { handler_ = std::move(handler); }

    void setDeferrable(bool on);
    bool deferrable() const { return deferrable_; }
    // The running countdown's place; meaningful while running().
    const CountdownKey& countdown() const { return countdown_; }

  protected:
    Timer(Clock& clock, int32_t interval, bool enabled);
    // Implementations start the countdown described by countdown() (of the
    // given length from now), or stop it.
    virtual void startCountdown(int32_t ms) = 0;
    virtual void stopCountdown() = 0;
    // Starts the kept countdown again after the clock stopped deferring; it
    // ends at countdown().due.
    virtual void resumeCountdown() = 0;
    // Called by implementations when the countdown has run out.
    void deliverTick();
    // Implementations call this once they are ready, to honour the initial state.
    void applyInitialState();
    // Kept by the deferring clock rather than by the platform.
    bool held() const;

    Clock& clock_;

  private:
    friend class Clock;
    void reschedule();
    void hold();
    void resume();
    void restartCountdown();

    int32_t interval_;
    bool enabled_;
    bool deferrable_ = false;
    CountdownKey countdown_;
    Handler handler_;
};

// Source of timers and of the current date and time.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) = 0;
    // The current local date and time; while ticks are replayed, the time of
    // the tick being replayed.
    QDateTime now() const;
    // The time of day as a fraction of a day (0 <= t < 1).
    double timeOfDay() const;
    // Runs fn on the user-interface thread after the current handler has
    // returned, in the order of posting (completion notifications use it).
    // What a replayed tick posts runs right after that tick.
    void post(std::function<void()> fn);

    // While the clock defers, deferrable timers wake nobody. Turning it off
    // catches up first, then their countdowns run on the platform again,
    // each to its own due time.
    void setDeferring(bool on);
    bool deferring() const { return deferring_; }
    // Replays, in order, every held tick that would have come before the
    // event being handled now, with what each posts. Every event handler
    // calls this first, so none sees the deferred work behind time. Does
    // nothing while a replay runs.
    void catchUp();
    // Tests compare a run that defers with one that does not.
    void allowDeferring(bool allowed) { deferringAllowed_ = allowed; }

    // Milliseconds on a steady scale (the replayed tick's time while
    // replaying), the unit of countdowns.
    int64_t nowMs() const { return replaying_ ? replayMs_ : steadyMs(); }
    uint64_t nextCountdownSeq() { return ++countdownSeq_; }

  protected:
    virtual QDateTime currentTime() const = 0;
    virtual int64_t steadyMs() const = 0;
    virtual void enqueue(std::function<void()> fn) = 0;
    // The place of the event being delivered now: held ticks before it are
    // replayed first. By default, everything due by now.
    virtual CountdownKey deliveryKey() const { return CountdownKey::after(steadyMs()); }

  private:
    friend class Timer;
    void adopt(Timer* t);
    void release(Timer* t);
    Timer* nextHeld(const CountdownKey& limit) const;

    std::vector<Timer*> deferrable_;
    bool deferring_ = false;
    bool deferringAllowed_ = true;
    bool replaying_ = false;
    int64_t replayMs_ = 0;
    uint64_t countdownSeq_ = 0;
    std::deque<std::function<void()>> replayPosted_;
};

}  // namespace qv::platform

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
class EventGate;

// What the ticks of held timers change, besides the timers themselves: the
// clock compares it to find the held work repeating, and skips whole
// periods of it when it catches up after a long time.
class HeldState {
  public:
    // Appends the state, its moments taken relative to `now`. False when
    // the held ticks may do more just now than change the state (show an
    // error, say): no period is skipped then.
    virtual bool describe(std::vector<int64_t>& out, int64_t now) const = 0;
    // Moves every moment of the state on by ms.
    virtual void shiftBy(int64_t ms) = 0;

  protected:
    ~HeldState() = default;
};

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
    // Its held ticks change nothing but the timers and the clock's held
    // states, and nothing outside them sees those ticks: whole periods of
    // them may be skipped.
    void setSkippable(bool on) { skippable_ = on; }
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
    bool skippable_ = false;
    CountdownKey countdown_;
    Handler handler_;
};

// Source of timers and of the current date and time.
class Clock {
  public:
    Clock();
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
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
    // The one way held work is brought up to date: replays, in order, every
    // held tick that would have come before the event being delivered now,
    // with what each posts. The platform calls it before it delivers
    // anything else (an event of the application, posted work, the tick of
    // a timer that is not held), so no handler sees the deferred work behind
    // time. Once the held work repeats itself, whole periods are skipped, so
    // the cost does not grow with the time held. Does nothing while a
    // replay runs.
    void catchUp();
    // State that held ticks change (see HeldState); registered while it exists.
    void addHeldState(HeldState* state);
    void removeHeldState(HeldState* state);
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
    bool heldWorkSkippable() const;
    bool describeHeld(std::vector<int64_t>& out) const;
    void shiftHeld(int64_t ms);

    std::vector<Timer*> deferrable_;
    std::vector<HeldState*> heldStates_;
    // Catches up before the application's events are delivered.
    std::unique_ptr<EventGate> gate_;
    bool deferring_ = false;
    bool deferringAllowed_ = true;
    bool replaying_ = false;
    int64_t replayMs_ = 0;
    uint64_t countdownSeq_ = 0;
    std::deque<std::function<void()>> replayPosted_;
};

}  // namespace qv::platform

#pragma once

#include <cstdint>
#include <memory>

#include "cycle/cycle_control.h"

namespace qv {

struct Settings;
struct RestState;
class CycleWindows;
class HandlerGuard;

namespace platform {
class Clock;
class Sound;
class Timer;
}  // namespace platform

// The cycle timer Tim and its tick: it counts the work interval, the strict
// reminder's minute and the exercise durations, as a small state machine
// over RestState::cycleStep.
class CycleScheduler final : public CycleControl {
  public:
    struct Parts {
        platform::Clock& clock;
        platform::Sound& sound;
        const Settings& settings;
        RestState& rest;
        // The tick runs as a handler of the program's.
        HandlerGuard& handlers;
        CycleWindows& windows;
    };
    explicit CycleScheduler(const Parts& parts);
    ~CycleScheduler();
    CycleScheduler(const CycleScheduler&) = delete;
    CycleScheduler& operator=(const CycleScheduler&) = delete;

    // The tick of Tim.
    void TimTimer();
    // Once the start-up is done Tim stays enabled; only its interval starts
    // and stops it.
    void enable();

    // A zero interval in strict mode counts the strict minute
    // (CycleStep::StrictMinute). Callers set
    // cycleStep themselves where they must.
    void armWorkInterval(Fallback fallback, Timer1Follows follows) override;
    void armExerciseTiming(Cue cue) override;
    void pause() override;
    int32_t countdownMs() const override;

    // The timer itself, for tests that put the cycle at a given moment.
    platform::Timer& timer() { return *tim_; }

    // Timer intervals from stored minutes and seconds. Values from a
    // hand-edited store may be far out of range: the product is taken in 64
    // bits and kept within 0 .. 2^31-1 ms, the largest interval a timer takes.
    static int32_t minutesToMs(int64_t minutes);
    static int32_t secondsToMs(int64_t seconds);

  private:
    // Times exercise `index` (1..7 from the tick, 0 when arming).
    void timeExercise(int index, Cue cue);

    platform::Clock& clock_;
    platform::Sound& sound_;
    const Settings& settings_;
    RestState& rest_;
    CycleWindows& windows_;
    std::unique_ptr<platform::Timer> tim_;
};

}  // namespace qv

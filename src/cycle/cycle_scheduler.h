#pragma once

#include <cstdint>

#include "cycle/cycle_control.h"

namespace qv {

class App;

// The cycle timer Tim of the main window and its tick: it counts the work
// interval, the strict reminder's minute and the exercise durations, as a
// small state machine over RestState::cycleStep.
class CycleScheduler final : public CycleControl {
  public:
    explicit CycleScheduler(App& app) : app_(app) {}

    // The tick of Tim.
    void TimTimer();

    // A zero interval in strict mode becomes cycleStep -5. Callers set
    // cycleStep themselves where they must.
    void armWorkInterval(Fallback fallback, Timer1Follows follows) override;
    void armExerciseTiming(Cue cue) override;
    void pause() override;
    int32_t countdownMs() const override;

    // Timer intervals from stored minutes and seconds. Values from a
    // hand-edited store may be far out of range: the product is taken in 64
    // bits and kept within 0 .. 2^31-1 ms, the largest interval a timer takes.
    static int32_t minutesToMs(int64_t minutes);
    static int32_t secondsToMs(int64_t seconds);

  private:
    // Times exercise `index` (1..7 from the tick, 0 when arming).
    void timeExercise(int index, Cue cue);

    App& app_;
};

}  // namespace qv

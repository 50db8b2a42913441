#pragma once

#include <cstdint>

namespace qv {

class App;

// The cycle timer Tim of the main window and its tick: it counts the work
// interval, the strict reminder's minute and the exercise durations, as a
// small state machine over RestState::cycleStep.
class CycleScheduler {
  public:
    enum class Fallback { None, Strict };
    enum class Timer1Follows { No, Yes };
    enum class Cue { Without, With };

    explicit CycleScheduler(App& app) : app_(app) {}

    // The tick of Tim.
    void TimTimer();

    // Starts counting the work interval. With the strict fallback, a zero
    // interval in strict mode becomes a one-minute reminder (cycleStep -5).
    // Callers set cycleStep themselves where they must.
    void armWorkInterval(Fallback fallback, Timer1Follows follows);

    // Starts timing the first exercise when the start mode is automatic or
    // sound is on; stops Tim in manual start without sound.
    void armExerciseTiming(Cue cue);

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

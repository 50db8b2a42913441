#pragma once

#include <cstdint>

namespace qv {

// What the windows and dialogs may ask of the rest cycle. The cycle owns its
// timer; nobody else starts, stops or reads it.
class CycleControl {
  public:
    enum class Fallback { None, Strict };
    enum class Timer1Follows { No, Yes };
    enum class Cue { Without, With };

    // Stops counting: nothing is due until the cycle is armed again.
    virtual void pause() = 0;
    // Starts counting the work interval. With the strict fallback, a zero
    // interval in strict mode becomes a one-minute reminder.
    virtual void armWorkInterval(Fallback fallback, Timer1Follows follows) = 0;
    // Starts timing the first exercise when the start mode is automatic or
    // sound is on; stops counting in manual start without sound.
    virtual void armExerciseTiming(Cue cue) = 0;
    // The length of what is being counted now, in ms; 0 when stopped.
    virtual int32_t countdownMs() const = 0;

  protected:
    ~CycleControl() = default;
};

}  // namespace qv

#include "cycle/cycle_scheduler.h"

#include <algorithm>
#include <limits>

#include "cycle/cycle_windows.h"
#include "platform/base/sound.h"
#include "platform/time/timer.h"
#include "settings/settings.h"
#include "ui/handler_guard.h"

namespace qv {
namespace {

// Negative values become 0, which stops the timer. 35791 minutes still fit as 2,147,460,000 ms,
// while 35792 are cut to 2,147,483,647.
int32_t clampMs(int64_t ms) {
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

CycleScheduler::CycleScheduler(const Parts& parts)
    : clock_(parts.clock),
      sound_(parts.sound),
      settings_(parts.settings),
      rest_(parts.rest),
      windows_(parts.windows),
      tim_(clock_.createTimer(0, false)) {
    tim_->setOnTick(parts.handlers.guard([this] { TimTimer(); }));
}

CycleScheduler::~CycleScheduler() = default;

void CycleScheduler::enable() {
    tim_->setEnabled(true);
}

int32_t CycleScheduler::minutesToMs(int64_t minutes) {
    return clampMs(minutes * 60000);
}

int32_t CycleScheduler::secondsToMs(int64_t seconds) {
    return clampMs(seconds * 1000);
}

void CycleScheduler::timeExercise(int index, Cue cue) {
    const Settings& s = settings_;
    platform::Timer& tim = *tim_;
    const int32_t ms = secondsToMs(s.exerciseSeconds[static_cast<size_t>(index)]);
    tim.setInterval(ms);
    if (cue == Cue::With && s.soundOn && ms != 0) {
        sound_.play(QStringLiteral("snext"));
    }
    // A zero interval would stop the cycle at this exercise, so a length of 0 becomes 1 ms and the
    // next tick follows at once, without the sound.
    if (ms == 0) {
        tim.setInterval(1);
    }
}

void CycleScheduler::armWorkInterval(Fallback fallback, Timer1Follows follows) {
    tim_->setInterval(minutesToMs(settings_.intervalMinutes));
    // Tested on the clamped interval, so a negative setting counts as zero too.
    if (fallback == Fallback::Strict && tim_->interval() == 0 && settings_.strictReminder) {
        tim_->setInterval(60000);
        rest_.cycleStep = CycleStep::StrictMinute;
    }
    if (follows == Timer1Follows::Yes) {
        // Passes the interval after the fallback: 60000 when the strict minute was chosen.
        windows_.blinkAfter(tim_->interval());
    }
}

void CycleScheduler::armExerciseTiming(Cue cue) {
    const Settings& s = settings_;
    if (s.startMode == StartMode::Automatic || s.soundOn) {
        timeExercise(kFirstExercise, cue);
    }
    // Manual start with sound on is still timed, so that the sounds can mark the exercises.
    if (s.startMode == StartMode::Manual && !s.soundOn) {
        tim_->setInterval(0);
    }
}

void CycleScheduler::pause() {
    tim_->setInterval(0);
}

int32_t CycleScheduler::countdownMs() const {
    // This is the full length that was set, not the time left.
    return tim_->interval();
}

// The tick runs ten steps in this order. Each step asks whether a rest is on
// the screen at its own moment rather than once for the whole tick: step 5
// may close the rest (the last exercise of an automatic rest), and the steps
// after it must then see the main window hidden, as the ones before saw it
// shown.
void CycleScheduler::TimTimer() {
    const Settings& s = settings_;
    RestState& r = rest_;
    platform::Timer& tim = *tim_;

    // 1. A tick never repeats by itself: the steps below set the next countdown.
    tim.setInterval(0);
    // 2. The end of a work interval is heard (not the end of the strict minute).
    if (!windows_.restOnScreen() && s.soundOn && r.cycleStep != CycleStep::StrictMinute) {
        sound_.play(QStringLiteral("snotify"));
    }
    // 3. An automatic rest moves on to the next exercise by itself.
    if (windows_.restOnScreen() && s.startMode == StartMode::Automatic &&
        r.exerciseIndex != kLastExercise) {
        ++r.exerciseIndex;
        windows_.redrawDescription();
    }
    // 4. Count: a rest's step moves on; the strict minute ends with the prompt due.
    if (windows_.restOnScreen()) {
        r.cycleStep = nextStep(r.cycleStep);
    } else if (r.cycleStep == CycleStep::StrictMinute) {
        r.cycleStep = CycleStep::PromptDue;
    }

    // 5. Time the exercise of the new step, or end an automatic rest after the last.
    if (timesExercise(r.cycleStep)) {
        timeExercise(numberOf(r.cycleStep), Cue::With);
        if (r.cycleStep == CycleStep::LastExercise && s.startMode == StartMode::Automatic) {
            r.finalStepStartedAt = clock_.timeOfDay();
        }
    } else if (r.cycleStep == CycleStep::RestOver && s.startMode == StartMode::Automatic) {
        windows_.closeRest();
    }

    // 6. Strict mode: the prompt once its minute is over.
    if (r.cycleStep == CycleStep::PromptDue && !windows_.restOnScreen() && tim.interval() == 0 &&
        s.strictReminder) {
        windows_.showPrompt();
    }
    // 7. Strict mode: the minute before the prompt, when nothing else counts.
    if (!windows_.restOnScreen() && tim.interval() == 0 && r.cycleStep != CycleStep::PromptDue &&
        s.strictReminder) {
        tim.setInterval(60000);
        r.cycleStep = CycleStep::StrictMinute;
    }
    // 8. A rest on the screen, or a countdown already set: nothing more to do.
    if (windows_.restOnScreen() || tim.interval() != 0) {
        return;
    }
    // 9. Strict mode with nothing counting: the prompt is up and Tim stays stopped.
    if (s.strictReminder) {
        return;
    }
    // 10. In the tray without strict mode: the next work interval.
    r.cycleStep = CycleStep::Start;
    armWorkInterval(Fallback::None, Timer1Follows::Yes);
}

}  // namespace qv

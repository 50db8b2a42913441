#include "cycle/cycle_scheduler.h"

#include <algorithm>
#include <limits>

#include "app/app.h"
#include "app/main_window.h"
#include "cycle/reminder_prompt.h"
#include "exercise/description_panel.h"
#include "platform/media/sound.h"

namespace qv {
namespace {

int32_t clampMs(int64_t ms) {
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t CycleScheduler::minutesToMs(int64_t minutes) {
    return clampMs(minutes * 60000);
}

int32_t CycleScheduler::secondsToMs(int64_t seconds) {
    return clampMs(seconds * 1000);
}

void CycleScheduler::timeExercise(int index, Cue cue) {
    const Settings& s = app_.settings;
    platform::Timer& tim = *app_.Fm().Tim;
    const int32_t ms = secondsToMs(s.exerciseSeconds[static_cast<size_t>(index)]);
    tim.setInterval(ms);
    if (cue == Cue::With && s.soundOn && ms != 0) {
        app_.services.sound.play(QStringLiteral("snext"));
    }
    if (ms == 0) {
        tim.setInterval(1);
    }
}

void CycleScheduler::armWorkInterval(Fallback fallback, Timer1Follows follows) {
    TFm& fm = app_.Fm();
    fm.Tim->setInterval(minutesToMs(app_.settings.intervalMinutes));
    if (fallback == Fallback::Strict && fm.Tim->interval() == 0 && app_.settings.strictReminder) {
        fm.Tim->setInterval(60000);
        app_.rest.cycleStep = -5;
    }
    if (follows == Timer1Follows::Yes) {
        fm.Timer1->setInterval(fm.Tim->interval());
        fm.Timer1->setEnabled(true);
    }
}

void CycleScheduler::armExerciseTiming(Cue cue) {
    const Settings& s = app_.settings;
    if (s.startMode == 1 || s.soundOn) {
        timeExercise(0, cue);
    }
    if (s.startMode == 0 && !s.soundOn) {
        app_.Fm().Tim->setInterval(0);
    }
}

void CycleScheduler::pause() {
    app_.Fm().Tim->setInterval(0);
}

int32_t CycleScheduler::countdownMs() const {
    return app_.Fm().Tim->interval();
}

void CycleScheduler::TimTimer() {
    TFm& fm = app_.Fm();
    const Settings& s = app_.settings;
    RestState& r = app_.rest;
    platform::Timer& tim = *fm.Tim;

    tim.setInterval(0);
    if (!fm.Visible() && s.soundOn && r.cycleStep != -5) {
        app_.services.sound.play(QStringLiteral("snotify"));
    }
    if (fm.Visible() && s.startMode == 1 && r.exerciseIndex != 7) {
        ++r.exerciseIndex;
        requestDescriptionRedraw(app_);
    }
    if (fm.Visible()) {
        ++r.cycleStep;
    } else if (r.cycleStep == -5) {
        r.cycleStep = -4;
    }

    if (r.cycleStep >= 1 && r.cycleStep <= 7) {
        timeExercise(r.cycleStep, Cue::With);
        if (r.cycleStep == 7 && s.startMode == 1) {
            r.finalStepStartedAt = app_.services.clock.timeOfDay();
        }
    } else if (r.cycleStep == 8 && s.startMode == 1) {
        fm.Image6Click();
    }

    if (r.cycleStep == -4 && !fm.Visible() && tim.interval() == 0 && s.strictReminder) {
        showReminderPrompt(app_);
    }
    if (!fm.Visible() && tim.interval() == 0 && r.cycleStep != -4 && s.strictReminder) {
        tim.setInterval(60000);
        r.cycleStep = -5;
    }
    if (fm.Visible() || tim.interval() != 0) {
        return;
    }
    if (s.strictReminder) {
        return;  // the prompt is up; Tim stays stopped
    }
    r.cycleStep = 0;
    armWorkInterval(Fallback::None, Timer1Follows::Yes);
}

}  // namespace qv

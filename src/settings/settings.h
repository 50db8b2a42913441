#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "platform/base/font_spec.h"
#include "texts/language.h"

namespace qv {

// The named states below keep the numbers the store holds and the earlier
// versions compared; a field may hold any other number (a hand-edited store),
// which then matches none of the names, as before.

// How a rest begins and moves on (the settings dialog's RG1, stored as "st").
enum class StartMode : int32_t {
    Neither = -1,  // no option chosen
    Manual = 0,    // the user steps through the exercises
    Automatic = 1  // the cycle timer steps through them and ends the rest
};

// Where the cycle timer Tim stands. 0..8 follow the rest's exercises: step n
// times exercise n (0..7), and the step after the last one ends the rest.
enum class CycleStep : int32_t {
    StrictMinute = -5,  // strict mode: counting the minute before the prompt
    PromptDue = -4,     // that minute is over: the prompt is (to be) shown
    Start = 0,          // the work interval, or a rest's first exercise
    LastExercise = 7,
    RestOver = 8  // an automatic rest closes here
};

// RestState::exerciseIndex: exercises 0..7, then the relaxation picture.
inline constexpr int32_t kFirstExercise = 0;
inline constexpr int32_t kLastExercise = 7;
inline constexpr int32_t kPictureStop = 8;

// The number an enum field is stored and compared as.
template <typename E>
constexpr int32_t numberOf(E value) {
    return static_cast<int32_t>(value);
}

// The step that times exercise `index`.
constexpr CycleStep stepOfExercise(int32_t index) {
    return CycleStep{index};
}

// The next step of a rest on the screen: the steps count on as numbers.
constexpr CycleStep nextStep(CycleStep step) {
    return CycleStep{numberOf(step) + 1};
}

// Whether the cycle timer, reaching `step` in a rest, times the exercise of
// that number (1..7; the rest's start times exercise 0).
constexpr bool timesExercise(CycleStep step) {
    return numberOf(step) > numberOf(CycleStep::Start) &&
           numberOf(step) <= numberOf(CycleStep::LastExercise);
}

// The live settings: one instance for the whole run, read at the moment of
// use. The initial values are those the dialogs show when they are created;
// they hold for every field that no load reaches.
struct Settings {
    int32_t intervalMinutes = 1;
    std::array<int32_t, 8> exerciseSeconds{5, 5, 5, 30, 30, 5, 5, 5};
    bool soundOn = false;
    bool strictReminder = false;
    StartMode startMode = StartMode::Manual;
    int32_t pictureSize = 0;  // 0 picture window, 1 inside the main window, -1 neither
    Language language = Language::English;
    platform::FontSpec font;  // the description font as the font dialog holds it
    bool autorun = false;
    bool fontPending = true;  // the description panel takes the font at its next paint
};

// The live state of the rest cycle. All fields are 0 at program load.
struct RestState {
    CycleStep cycleStep = CycleStep::Start;
    int32_t exerciseIndex = kFirstExercise;  // 0..7 an exercise, kPictureStop the picture
    // The animation's place in its segment table (animation/animation.cpp):
    // the row played next, 0..21. Each tick of t_face moves it on by one,
    // unless animHold is set; an exercise's entry row and a loop's last row
    // set it instead.
    int32_t animCue = 0;
    // 1: the next tick of t_face clears this and keeps animCue as it is, so
    // that the row a loop or the first exercise went back to is played
    // before the counting goes on.
    int32_t animHold = 0;
    // How many of the entry rows that come once per rest have been taken
    // (exercises 3, 4 and 7, in that order): an entry row is taken only when
    // animStage equals its place in that order, and then raises it. Set to
    // 0 when the main window is built and by a rest from the main window's
    // show; a rest from the reminder prompt keeps it.
    int32_t animStage = 0;
    double finalStepStartedAt = 0.0;  // time of day, fraction of a day
    // Set once the start-up tick has run its close operation: from then on
    // the main window's Timer1 blinks the tray icon, a show of the main window
    // is a rest (with its pictures), and commands from a second start run.
    bool startedOnce = false;
};

}  // namespace qv

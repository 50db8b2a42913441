#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/base/font_spec.h"

namespace qv {

// The live settings: one instance for the whole run, read at the moment of
// use. The initial values are those the dialogs show when they are created;
// they hold for every field that no load reaches.
struct Settings {
    int32_t intervalMinutes = 1;
    std::array<int32_t, 8> exerciseSeconds{5, 5, 5, 30, 30, 5, 5, 5};
    bool soundOn = false;
    bool strictReminder = false;
    int32_t startMode = 0;    // 0 manual, 1 automatic, -1 neither chosen
    int32_t pictureSize = 0;  // 0 picture window, 1 inside the main window, -1 neither
    int32_t language = 1;     // 0 Russian, 1 English, -1 no selection
    platform::FontSpec font;  // the description font as the font dialog holds it
    bool autorun = false;
    bool fontPending = true;  // the description panel takes the font at its next paint

    // How a loaded language is applied: the language dialog selects it as a
    // click would. Until a dialog installs itself, the value is taken as is.
    std::function<void(int32_t)> selectLanguage;
    void setLanguage(int32_t value) {
        if (selectLanguage) {
            selectLanguage(value);
        } else {
            language = value;
        }
    }
};

// The live state of the rest cycle. All fields are 0 at program load.
struct RestState {
    int32_t cycleStep = 0;
    int32_t exerciseIndex = 0;
    int32_t animCue = 0;
    int32_t animHold = 0;
    int32_t animStage = 0;
    double finalStepStartedAt = 0.0;  // time of day, fraction of a day
    bool startedOnce = false;
};

}  // namespace qv

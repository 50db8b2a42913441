/*
 * Drives the looks and clicks of two picture buttons from tables. A hot spot's callback runs a
 * handler, which picks the table row of the current language, hides the pictures listed there and
 * shows one. Controls are looked up by name at each event, so the names here must match those of
 * the skin table, and the skins must be built before binding.
 */
#include "app/options_help_buttons.h"

#include <array>

#include "app/app.h"
#include "app/hot_spot.h"
#include "app/main_window.h"
#include "lang/help_button.h"
#include "platform/dialogs/dialogs.h"
#include "settings/settings_dialog.h"

namespace qv {
namespace {

// Pictures shown and hidden by one event, per skin; unused places are null.
struct Look {
    const char* shown;
    std::array<const char*, 7> hidden;
};
using Looks = std::array<Look, 2>;  // Russian, English

// nas_2 is not in the list: after a press it stays shown, above nas_1, while the mouse moves on
// over the button. kHelpHover is one of the looks that hide it.
constexpr Looks kOptionsHover{{
    {"nas_1", {"help_1", "help_2", "Image3", "Image5", "Image7", "Image8", "Image6"}},
    {"nas_1_en",
     {"help_1_en", "help_2_en", "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en",
      "close_en"}},
}};
// The empty list leaves all seven places null, and applyLook skips them; the hover picture stays
// shown beneath.
constexpr Looks kOptionsPressed{{{"nas_2", {}}, {"nas_2_en", {}}}};
constexpr Looks kHelpHover{{
    {"help_1", {"nas_1", "nas_2", "Image3", "Image5", "Image7", "Image8", "Image6"}},
    {"help_1_en",
     {"nas_1_en", "nas_2_en", "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en",
      "close_en"}},
}};
constexpr Looks kHelpPressed{{{"help_2", {}}, {"help_2_en", {}}}};

void applyLook(TFm& fm, const Look& look) {
    for (const char* name : look.hidden) {
        if (name != nullptr) {
            fm.named(QString::fromLatin1(name))->hide();
        }
    }
    if (look.shown != nullptr) {
        fm.named(QString::fromLatin1(look.shown))->show();
    }
}

// Most handlers take English for every language but Russian.
void applyLook(App& app, const Looks& looks) {
    applyLook(app.Fm(), looks[app.settings.language != Language::Russian ? 1 : 0]);
}

void optionsClick(App& app) {
    app.Fm2().iOptionClick();
}

void helpClick(App& app) {
    app.help().help_kClick();
}

}  // namespace

void iOptionMouseMove(App& app) {
    applyLook(app, kOptionsHover);
}

void iOptionMouseDown(App& app) {
    applyLook(app, kOptionsPressed);
}

void help_kMouseMove(App& app) {
    applyLook(app, kHelpHover);
}

void help_kMouseDown(App& app) {
    applyLook(app, kHelpPressed);
}

void bindOptionsAndHelpButtons(App& app, TFm& fm) {
    struct Binding {
        const char* hotSpot;
        void (*move)(App&);
        void (*down)(App&);
        void (*click)(App&);
    };
    constexpr std::array<Binding, 4> kBindings{{
        {"iOption", iOptionMouseMove, iOptionMouseDown, optionsClick},
        {"nas_k_en", iOptionMouseMove, iOptionMouseDown, optionsClick},
        {"help_k", help_kMouseMove, help_kMouseDown, helpClick},
        {"help_k_en", help_kMouseMove, help_kMouseDown, helpClick},
    }};
    for (const Binding& b : kBindings) {
        auto* spot = fm.findChild<HotSpot*>(QString::fromLatin1(b.hotSpot));
        // f copies the function pointer out of the row, because the local table is gone when the
        // callbacks run. app is held by reference and must outlive them.
        spot->onMouseMove = app.guard([&app, f = b.move] { f(app); });
        spot->onMouseDown = app.guard([&app, f = b.down] { f(app); });
        spot->onClick = app.guard([&app, f = b.click] { f(app); });
    }
}

}  // namespace qv

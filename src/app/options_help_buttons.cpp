#include "app/options_help_buttons.h"

#include <array>

#include "app/app.h"
#include "app/main_window.h"
#include "lang/help_button.h"
#include "platform/dialogs/dialogs.h"
#include "settings_dialog/settings_dialog.h"
#include "widgets/hot_spot.h"

namespace qv {
namespace {

// Acts on the skin of the current language.
void showOnLanguageSkin(App& app, Button button, PointerEvent event) {
    app.Fm().showLook(skinOf(app.settings.language), button, event);
}

void optionsClick(App& app) {
    app.Fm2().iOptionClick();
}

void helpClick(App& app) {
    app.help().help_kClick();
}

}  // namespace

void iOptionMouseMove(App& app) {
    showOnLanguageSkin(app, Button::Options, PointerEvent::Hover);
}

void iOptionMouseDown(App& app) {
    showOnLanguageSkin(app, Button::Options, PointerEvent::Press);
}

void help_kMouseMove(App& app) {
    showOnLanguageSkin(app, Button::Help, PointerEvent::Hover);
}

void help_kMouseDown(App& app) {
    showOnLanguageSkin(app, Button::Help, PointerEvent::Press);
}

void bindOptionsAndHelpButtons(App& app, TFm& fm) {
    struct Binding {
        Button button;
        void (*move)(App&);
        void (*down)(App&);
        void (*click)(App&);
    };
    constexpr std::array<Binding, 2> kBindings{{
        {Button::Options, iOptionMouseMove, iOptionMouseDown, optionsClick},
        {Button::Help, help_kMouseMove, help_kMouseDown, helpClick},
    }};
    for (const Binding& b : kBindings) {
        for (Skin skin : {Skin::Russian, Skin::English}) {
            for (HotSpot* spot : fm.hotSpots(skin, b.button)) {
                spot->onMouseMove = app.guard([&app, f = b.move] { f(app); });
                spot->onMouseDown = app.guard([&app, f = b.down] { f(app); });
                spot->onClick = app.guard([&app, f = b.click] { f(app); });
            }
        }
    }
}

}  // namespace qv

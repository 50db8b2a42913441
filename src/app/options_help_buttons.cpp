/*
 * Connects the hot spots of the Options and Help buttons to their looks and clicks. A hot spot
 * raises a guarded handler, which passes the bound OptionsHelpButtons to one of the small
 * functions here; moves and presses end in TFm::showLook, clicks in the settings dialog or the
 * help.
 */
#include "app/options_help_buttons.h"

#include "app/windows.h"

#include <array>

#include "app/main_window.h"
#include "lang/help_button.h"
#include "platform/dialogs/dialogs.h"
#include "settings_dialog/settings_dialog.h"
#include "ui/handler_guard.h"
#include "widgets/hot_spot.h"

namespace qv {
namespace {

// Acts on the skin of the current language.
void showOnLanguageSkin(const OptionsHelpButtons& b, Button button, PointerEvent event) {
    b.fm.showLook(skinOf(b.settings.language), button, event);
}

void optionsClick(const OptionsHelpButtons& b) {
    // fm2 is read at the click, so the dialog has to exist by the first click, not when the
    // buttons are bound.
    b.windows.fm2->iOptionClick();
}

void helpClick(const OptionsHelpButtons& b) {
    b.help.help_kClick();
}

}  // namespace

void iOptionMouseMove(const OptionsHelpButtons& b) {
    showOnLanguageSkin(b, Button::Options, PointerEvent::Hover);
}

void iOptionMouseDown(const OptionsHelpButtons& b) {
    showOnLanguageSkin(b, Button::Options, PointerEvent::Press);
}

void help_kMouseMove(const OptionsHelpButtons& b) {
    showOnLanguageSkin(b, Button::Help, PointerEvent::Hover);
}

void help_kMouseDown(const OptionsHelpButtons& b) {
    showOnLanguageSkin(b, Button::Help, PointerEvent::Press);
}

void bindOptionsAndHelpButtons(const OptionsHelpButtons& b) {
    struct Binding {
        Button button;
        void (*move)(const OptionsHelpButtons&);
        void (*down)(const OptionsHelpButtons&);
        void (*click)(const OptionsHelpButtons&);
    };
    // A row per button keeps its three handlers together; both skins use the same row.
    constexpr std::array<Binding, 2> kBindings{{
        {Button::Options, iOptionMouseMove, iOptionMouseDown, optionsClick},
        {Button::Help, help_kMouseMove, help_kMouseDown, helpClick},
    }};
    for (const Binding& binding : kBindings) {
        for (Skin skin : {Skin::Russian, Skin::English}) {
            for (HotSpot* spot : b.fm.hotSpots(skin, binding.button)) {
                // The lambdas copy b and the function pointer, because both the parameter and the
                // loop variable are gone when the mouse event comes. The copy of b still holds
                // references, so the objects behind it must outlive these handlers.
                spot->onMouseMove = b.handlers.guard([b, f = binding.move] { f(b); });
                spot->onMouseDown = b.handlers.guard([b, f = binding.down] { f(b); });
                spot->onClick = b.handlers.guard([b, f = binding.click] { f(b); });
            }
        }
    }
}

}  // namespace qv

#include "app/options_help_buttons.h"

#include <array>

#include "app/app.h"
#include "app/hot_spot.h"
#include "app/main_window.h"
#include "platform/dialogs.h"
#include "settings/settings_dialog.h"

namespace qv {
namespace {

// Pictures shown and hidden by one event, per skin; unused places are null.
struct Look {
    const char* shown;
    std::array<const char*, 7> hidden;
};
using Looks = std::array<Look, 2>;  // Russian, English

constexpr Looks kOptionsHover{{
    {"nas_1", {"help_1", "help_2", "Image3", "Image5", "Image7", "Image8", "Image6"}},
    {"nas_1_en",
     {"help_1_en", "help_2_en", "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en",
      "close_en"}},
}};
constexpr Looks kOptionsPressed{{{"nas_2", {}}, {"nas_2_en", {}}}};
constexpr Looks kOptionsClicked{
    {{nullptr, {"nas_1", "nas_2"}}, {nullptr, {"nas_1_en", "nas_2_en"}}}};

constexpr Looks kHelpHover{{
    {"help_1", {"nas_1", "nas_2", "Image3", "Image5", "Image7", "Image8", "Image6"}},
    {"help_1_en",
     {"nas_1_en", "nas_2_en", "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en",
      "close_en"}},
}};
constexpr Looks kHelpPressed{{{"help_2", {}}, {"help_2_en", {}}}};
constexpr Looks kHelpClicked{
    {{nullptr, {"help_1", "help_2"}}, {nullptr, {"help_1_en", "help_2_en"}}}};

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

// Most handlers take English for every language but 0.
void applyLook(App& app, const Looks& looks) {
    applyLook(app.Fm(), looks[app.settings.language != 0 ? 1 : 0]);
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

void iOptionClick(App& app) {
    applyLook(app, kOptionsClicked);
    // The work interval does not run on while the user tunes it.
    app.Fm().Tim->setInterval(0);
    app.Fm2().openModal();
}

void help_kClick(App& app) {
    // The help alone takes English only for language 1.
    const bool english = app.settings.language == 1;
    applyLook(app.Fm(), kHelpClicked[english ? 1 : 0]);
    app.services.dialogs.showHelpContents(app.exeDir +
                                          QLatin1StringView(english ? "QRVEE.hlp" : "QRVER.hlp"));
}

void bindOptionsAndHelpButtons(App& app, TFm& fm) {
    struct Binding {
        const char* hotSpot;
        void (*move)(App&);
        void (*down)(App&);
        void (*click)(App&);
    };
    constexpr std::array<Binding, 4> kBindings{{
        {"iOption", iOptionMouseMove, iOptionMouseDown, iOptionClick},
        {"nas_k_en", iOptionMouseMove, iOptionMouseDown, iOptionClick},
        {"help_k", help_kMouseMove, help_kMouseDown, help_kClick},
        {"help_k_en", help_kMouseMove, help_kMouseDown, help_kClick},
    }};
    for (const Binding& b : kBindings) {
        auto* spot = fm.findChild<HotSpot*>(QString::fromLatin1(b.hotSpot));
        spot->onMouseMove = app.guard([&app, f = b.move] { f(app); });
        spot->onMouseDown = app.guard([&app, f = b.down] { f(app); });
        spot->onClick = app.guard([&app, f = b.click] { f(app); });
    }
}

}  // namespace qv

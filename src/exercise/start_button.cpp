#include "exercise/start_button.h"

#include <array>

#include "app/app.h"
#include "app/hot_spot.h"
#include "app/main_window.h"
#include "exercise/description_panel.h"
#include "exercise/relaxation_picture.h"

namespace qv {
namespace {

// Pictures shown and hidden by one event, on one skin; unused places are null.
struct Look {
    std::array<const char*, 2> shown;
    std::array<const char*, 7> hidden;
};
using Looks = std::array<Look, 2>;  // Russian, English

constexpr Looks kHover{{
    {{"Image5", "Image7"}, {"Image3", "Image8", "nas_1", "nas_2", "help_1", "help_2", "Image6"}},
    {{"st_big_1_en", "st_sm_1_en"},
     {"st_big_2_en", "st_sm_2_en", "nas_1_en", "nas_2_en", "help_1_en", "help_2_en", "close_en"}},
}};
constexpr Looks kPressed{{
    {{"Image3", "Image8"}, {"Image5", "Image7"}},
    {{"st_big_2_en", "st_sm_2_en"}, {"st_big_1_en", "st_sm_1_en"}},
}};
// A click returns both halves to their hover look.
constexpr Looks kClicked{{
    {{"Image5", "Image7"}, {"Image3", "Image8"}},
    {{"st_big_1_en", "st_sm_1_en"}, {"st_big_2_en", "st_sm_2_en"}},
}};

// In automatic start mode the cycle timer steps through the exercises; the
// button only takes the eighth one on to the picture.
bool reacts(const App& app) {
    return !(app.settings.startMode == 1 && app.rest.exerciseIndex != 7);
}

void applyLook(App& app, const Looks& looks) {
    const Look& look = looks[app.settings.language != 0 ? 1 : 0];
    TFm& fm = app.Fm();
    for (const char* name : look.hidden) {
        if (name != nullptr) {
            fm.named(QString::fromLatin1(name))->hide();
        }
    }
    for (const char* name : look.shown) {
        if (name != nullptr) {
            fm.named(QString::fromLatin1(name))->show();
        }
    }
}

void startStep(App& app) {
    if (!reacts(app)) {
        return;
    }
    applyLook(app, kClicked);
    RestState& r = app.rest;
    ++r.exerciseIndex;
    if (r.exerciseIndex == 8) {
        app.Fm().control("PB1", "PB1_en")->hide();
        showRelaxationPicture(app);
    }
    // While the cycle timer counts the eighth exercise, it decides the rest's end.
    if (r.cycleStep != 0 && app.settings.startMode == 1) {
        --r.exerciseIndex;
    }
    requestDescriptionRedraw(app);
}

}  // namespace

void St_big_kClick(App& app) {
    startStep(app);
}

void St_small_kClick(App& app) {
    startStep(app);
}

void St_kMouseMove(App& app) {
    if (reacts(app)) {
        applyLook(app, kHover);
    }
}

void St_kMouseDown(App& app) {
    if (reacts(app)) {
        applyLook(app, kPressed);
    }
}

void bindStartButton(App& app, TFm& fm) {
    struct Binding {
        const char* hotSpot;
        void (*click)(App&);
    };
    constexpr std::array<Binding, 4> kBindings{{
        {"St_big_k", St_big_kClick},
        {"St_small_k", St_small_kClick},
        {"st_big_k_en", St_big_kClick},
        {"st_sm_k_en", St_small_kClick},
    }};
    for (const Binding& b : kBindings) {
        auto* spot = fm.findChild<HotSpot*>(QString::fromLatin1(b.hotSpot));
        spot->onClick = app.guard([&app, click = b.click] { click(app); });
        spot->onMouseMove = app.guard([&app] { St_kMouseMove(app); });
        spot->onMouseDown = app.guard([&app] { St_kMouseDown(app); });
    }
}

}  // namespace qv

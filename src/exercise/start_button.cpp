#include "exercise/start_button.h"

#include <array>

#include "app/hot_spot.h"
#include "exercise/description_panel.h"
#include "exercise/relaxation_picture.h"
#include "ui/handlers.h"

namespace qv {
namespace {

// Pictures shown and hidden by one event, on one skin; unused places are null.
struct StartLook {
    std::array<const char*, 2> shown;
    std::array<const char*, 7> hidden;
};
using StartLooks = std::array<StartLook, 2>;  // Russian, English

constexpr StartLooks kHover{{
    {{"Image5", "Image7"}, {"Image3", "Image8", "nas_1", "nas_2", "help_1", "help_2", "Image6"}},
    {{"st_big_1_en", "st_sm_1_en"},
     {"st_big_2_en", "st_sm_2_en", "nas_1_en", "nas_2_en", "help_1_en", "help_2_en", "close_en"}},
}};
constexpr StartLooks kPressed{{
    {{"Image3", "Image8"}, {"Image5", "Image7"}},
    {{"st_big_2_en", "st_sm_2_en"}, {"st_big_1_en", "st_sm_1_en"}},
}};
// A click returns both halves to their hover look.
constexpr StartLooks kClicked{{
    {{"Image5", "Image7"}, {"Image3", "Image8"}},
    {{"st_big_1_en", "st_sm_1_en"}, {"st_big_2_en", "st_sm_2_en"}},
}};

void applyLook(StartButtonSkin& skin, Language language, const StartLooks& looks) {
    const StartLook& look = looks[language != Language::Russian ? 1 : 0];
    for (const char* name : look.hidden) {
        if (name != nullptr) {
            skin.setPictureShown(name, false);
        }
    }
    for (const char* name : look.shown) {
        if (name != nullptr) {
            skin.setPictureShown(name, true);
        }
    }
}

}  // namespace

StartButton::StartButton(const Settings& settings, RestState& rest, StartButtonSkin& skin,
                         DescriptionPanel& description, PictureHolders& holders)
    : settings_(settings), rest_(rest), skin_(skin), description_(description), holders_(holders) {}

// In automatic start mode the cycle timer steps through the exercises; the
// button only takes the eighth one on to the picture.
bool StartButton::reacts() const {
    return !(settings_.startMode == StartMode::Automatic && rest_.exerciseIndex != kLastExercise);
}

void StartButton::click() {
    if (!reacts()) {
        return;
    }
    applyLook(skin_, settings_.language, kClicked);
    RestState& r = rest_;
    ++r.exerciseIndex;
    if (r.exerciseIndex == kPictureStop) {
        description_.currentBox().hide();
        showRelaxationPicture(settings_, holders_);
    }
    // While the cycle timer counts the eighth exercise, it decides the rest's end.
    if (r.cycleStep != CycleStep::Start && settings_.startMode == StartMode::Automatic) {
        --r.exerciseIndex;
    }
    description_.requestRedraw();
}

void StartButton::mouseMove() {
    if (reacts()) {
        applyLook(skin_, settings_.language, kHover);
    }
}

void StartButton::mouseDown() {
    if (reacts()) {
        applyLook(skin_, settings_.language, kPressed);
    }
}

void StartButton::bind(QWidget& mainWindow, Handlers& handlers) {
    // The word and the arrow of each skin.
    for (const char* name : {"St_big_k", "St_small_k", "st_big_k_en", "st_sm_k_en"}) {
        auto* spot = mainWindow.findChild<HotSpot*>(QString::fromLatin1(name));
        spot->onClick = handlers.guard([this] { click(); });
        spot->onMouseMove = handlers.guard([this] { mouseMove(); });
        spot->onMouseDown = handlers.guard([this] { mouseDown(); });
    }
}

}  // namespace qv

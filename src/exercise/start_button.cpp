#include "exercise/start_button.h"

#include "exercise/description_panel.h"
#include "exercise/relaxation_picture.h"
#include "ui/handlers.h"
#include "widgets/hot_spot.h"

namespace qv {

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
    skin_.showStartLook(skinOf(settings_.language), PointerEvent::Click);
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
        skin_.showStartLook(skinOf(settings_.language), PointerEvent::Hover);
    }
}

void StartButton::mouseDown() {
    if (reacts()) {
        skin_.showStartLook(skinOf(settings_.language), PointerEvent::Press);
    }
}

void StartButton::bind(HotSpot& spot, Handlers& handlers) {
    spot.onClick = handlers.guard([this] { click(); });
    spot.onMouseMove = handlers.guard([this] { mouseMove(); });
    spot.onMouseDown = handlers.guard([this] { mouseDown(); });
}

}  // namespace qv

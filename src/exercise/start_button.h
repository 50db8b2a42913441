#pragma once

#include "exercise/start_button_skin.h"
#include "settings/settings.h"
#include "skin/skin_layout.h"

namespace qv {

class DescriptionPanel;
class Handlers;
class HotSpot;
class PictureHolders;

// The Start button of each skin: a word and an arrow hot spot that act as one
// button. In automatic start mode it reacts only on the eighth exercise.
class StartButton {
  public:
    StartButton(const Settings& settings, RestState& rest, StartButtonSkin& skin,
                DescriptionPanel& description, PictureHolders& holders);

    // The step to the next exercise; the word's and the arrow's clicks do the same.
    void click();
    // The mouse over either hot spot, and a button pressed on it: the hover and
    // pressed looks of both halves.
    void mouseMove();
    void mouseDown();

    // Binds one of the four Start hot spots (the word and the arrow of each
    // skin), each handler entered through the handlers' guard.
    void bind(HotSpot& spot, Handlers& handlers);

  private:
    bool reacts() const;

    const Settings& settings_;
    RestState& rest_;
    StartButtonSkin& skin_;
    DescriptionPanel& description_;
    PictureHolders& holders_;
};

}  // namespace qv

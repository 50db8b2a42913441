#pragma once

#include "settings/settings.h"

class QWidget;

namespace qv {

class DescriptionPanel;
class Handlers;
class PictureHolders;

// What the Start button needs of the main window's skins: its pictures
// (hover and pressed looks, and those of the buttons beside it) shown and
// hidden by control name.
class StartButtonSkin {
  public:
    virtual void setPictureShown(const char* name, bool shown) = 0;

  protected:
    ~StartButtonSkin() = default;
};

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

    // Binds the four Start hot spots under the main window, each handler
    // entered through the handlers' guard.
    void bind(QWidget& mainWindow, Handlers& handlers);

  private:
    bool reacts() const;

    const Settings& settings_;
    RestState& rest_;
    StartButtonSkin& skin_;
    DescriptionPanel& description_;
    PictureHolders& holders_;
};

}  // namespace qv

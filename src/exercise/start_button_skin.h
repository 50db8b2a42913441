#pragma once

#include "skin/skin_layout.h"

namespace qv {

// What the Start button needs of the main window's skins: the look that a
// pointer event gives it on one skin (which also puts the buttons beside it
// back to normal on a hover).
class StartButtonSkin {
  public:
    virtual void showStartLook(Skin skin, PointerEvent event) = 0;

  protected:
    ~StartButtonSkin() = default;
};

}  // namespace qv

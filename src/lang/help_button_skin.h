#pragma once

#include "skin/skin_layout.h"

namespace qv {

// What the help button needs of the main window's skins: the look that a
// pointer event gives it on one skin.
class HelpButtonSkin {
  public:
    virtual void showHelpLook(Skin skin, PointerEvent event) = 0;

  protected:
    ~HelpButtonSkin() = default;
};

}  // namespace qv

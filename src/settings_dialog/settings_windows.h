#pragma once

#include <cstdint>

#include "texts/language.h"

namespace qv {

// What the settings dialog needs of the program's other windows; the
// application wires it to them.
class SettingsWindows {
  public:
    // The main window shows a rest.
    virtual bool restOnScreen() const = 0;
    // The main window's options button loses its hover and pressed looks.
    virtual void releaseOptionsButton() = 0;
    // The description is drawn again (a new font, the dialog closed).
    virtual void redrawDescription() = 0;
    // The prompt and the picture dialog take the dialog's language.
    virtual void labelOtherWindows(Language language) = 0;
    virtual void openLanguageDialog() = 0;
    virtual void showPictureDialog() = 0;

  protected:
    ~SettingsWindows() = default;
};

}  // namespace qv

#pragma once

#include "texts/language.h"

namespace qv {

// What a confirmed language needs of the rest of the program, in the order
// the dialog asks for it.
class LanguageFollowers {
  public:
    // The tray icon's tip is sent again (it reads the dialog's tipLanguage).
    virtual void refreshTrayTip() = 0;
    // The description is drawn again in the language.
    virtual void redrawDescription() = 0;
    // The tray menu's items take the language's texts.
    virtual void applyMenuCaptions(Language language) = 0;
    // The main window shows the skin of a language.
    virtual void bringSkinToFront(bool english) = 0;
    // The picture dialog's, then the settings dialog's texts.
    virtual void applyDialogCaptions(Language language) = 0;

  protected:
    ~LanguageFollowers() = default;
};

}  // namespace qv

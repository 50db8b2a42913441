#pragma once

#include <cstdint>
#include <functional>

#include <QDialog>
#include <QPushButton>

#include "settings/settings.h"
#include "widgets/radio_group.h"

namespace qv {

class Handlers;
class SettingsStore;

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

// The language dialog: a choice between Russian and English, reached from
// the settings dialog. Its selection is the live language of the program.
// It is left only through OK and Cancel: Enter, Escape and the window
// manager's close do nothing.
class TFm_lang : public QDialog {
  public:
    // owner: the settings dialog, from which this one is reached.
    TFm_lang(QWidget* owner, Settings& settings, SettingsStore& store, Handlers& handlers,
             LanguageFollowers& followers);

    void FormCreate();
    void lanClick();
    void OKClick();
    void EscClick();
    void FormHide();

    RadioGroup* lan = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Esc = nullptr;
    // The copy of the language that the tray tip reads.
    Language tipLanguage = Language::English;

  protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Reloads the stored language; true when it was read.
    bool reloadLanguage();
    // Asks for the dialog to close once the running click handler is done:
    // it stays on screen (an error box of the handler shows over it) and
    // hides afterwards.
    void requestClose() { closeRequested_ = true; }
    // Runs a button's handler, then closes the dialog if it asked to.
    std::function<void()> button(void (TFm_lang::*handler)());

    Settings& settings_;
    SettingsStore& store_;
    Handlers& handlers_;
    LanguageFollowers& followers_;
    bool languageLoaded_ = false;
    bool closeRequested_ = false;
};

}  // namespace qv

#pragma once

#include <cstdint>
#include <functional>

#include <QDialog>
#include <QPushButton>

#include "lang/language_followers.h"
#include "settings/settings.h"
#include "widgets/radio_group.h"

namespace qv {

class Handlers;
class SettingsStore;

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

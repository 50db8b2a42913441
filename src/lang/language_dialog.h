#pragma once

#include <cstdint>

#include <QDialog>
#include <QPushButton>

#include "app/radio_group.h"

namespace qv {

class App;

// The language dialog: a choice between Russian and English, reached from
// the settings dialog. Its selection is the live language of the program.
class TFm_lang : public QDialog {
  public:
    explicit TFm_lang(App& app);

    void FormCreate();
    void lanClick();
    void OKClick();
    void EscClick();
    void FormHide();

    RadioGroup* lan = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Esc = nullptr;
    // The copy of the language that the tray tip reads.
    int32_t tipLanguage = 1;

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    // Reloads the stored language; true when it was read.
    bool reloadLanguage();

    App& app_;
    bool languageLoaded_ = false;
};

}  // namespace qv

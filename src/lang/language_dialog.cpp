#include "lang/language_dialog.h"

#include <utility>

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>

#include "lang/apply_captions.h"
#include "platform/desktop/design_font.h"
#include "platform/dialogs/window_frame.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"
#include "ui/handlers.h"

namespace qv {

TFm_lang::TFm_lang(QWidget* owner, Settings& settings, SettingsStore& store, Handlers& handlers,
                   LanguageFollowers& followers)
    // Owned by the settings dialog's window, which stays on top: the window
    // manager keeps it above that one.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings),
      store_(store),
      handlers_(handlers),
      followers_(followers) {
    setObjectName(QStringLiteral("Fm_lang"));
    setFixedSize(220, 135);
    move(platform::onPrimaryScreen({306, 183}));
    platform::keepFrame(*this, platform::FrameLook::at({306, 183}));
    // The dialogs' face and size, as the settings dialog that opens this one has.
    platform::useDesignFont(*this, QStringLiteral("MS Sans Serif"), 11);
    lan = new RadioGroup(QStringLiteral("lan"), this);
    lan->setGeometry(8, 16, 203, 57);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(8, 96, 75, 25);
    OK->setAutoDefault(false);
    Esc = new QPushButton(this);
    Esc->setObjectName(QStringLiteral("Esc"));
    Esc->setGeometry(136, 96, 75, 25);
    Esc->setAutoDefault(false);
    applyDesignTexts(LanguageDialogTexts, *this);
    lan->setItemIndex(numberOf(Language::English));
    lan->setOnClick(handlers_.guard([this] { lanClick(); }));
    connect(OK, &QPushButton::clicked, this, button(&TFm_lang::OKClick));
    connect(Esc, &QPushButton::clicked, this, button(&TFm_lang::EscClick));

    // A loaded language selects its item as a click would.
    store_.setLanguageFollower([this](Language value) {
        languageLoaded_ = true;
        lan->setItemIndex(numberOf(value));
        settings_.language = Language{lan->itemIndex()};
    });
    FormCreate();
}

std::function<void()> TFm_lang::button(void (TFm_lang::*handler)()) {
    return [this, run = handlers_.guard([this, handler] { (this->*handler)(); })] {
        closeRequested_ = false;
        run();
        if (std::exchange(closeRequested_, false)) {
            hide();
        }
    };
}

bool TFm_lang::reloadLanguage() {
    languageLoaded_ = false;
    store_.reloadSettings(kLanguageValues);
    return languageLoaded_;
}

void TFm_lang::FormCreate() {
    if (reloadLanguage()) {
        tipLanguage = Language{lan->itemIndex()};
    }
}

void TFm_lang::lanClick() {
    settings_.language = Language{lan->itemIndex()};
    applyCaptionSet(LanguageDialogTexts, settings_.language, *this);
    tipLanguage = Language{lan->itemIndex()};
}

void TFm_lang::OKClick() {
    const Language language = settings_.language;
    followers_.refreshTrayTip();
    followers_.redrawDescription();
    followers_.applyMenuCaptions(language);
    requestClose();
    store_.storeSettings(kLanguageValues);
    followers_.bringSkinToFront(language == Language::English);
    followers_.applyDialogCaptions(language);
}

void TFm_lang::EscClick() {
    requestClose();
    if (reloadLanguage()) {
        tipLanguage = Language{lan->itemIndex()};
    }
}

void TFm_lang::FormHide() {
    tipLanguage = Language{lan->itemIndex()};
}

void TFm_lang::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        FormHide();
    }
}

void TFm_lang::keyPressEvent(QKeyEvent* event) {
    // No button answers Enter or Escape here.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void TFm_lang::closeEvent(QCloseEvent* event) {
    // The title bar has no close box; a close asked for by the window manager
    // (Alt+F4) would leave the choice neither confirmed nor restored.
    event->ignore();
}

}  // namespace qv

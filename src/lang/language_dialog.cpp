#include "lang/language_dialog.h"

#include <utility>

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>

#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "lang/apply_captions.h"
#include "platform/desktop/design_font.h"
#include "settings/settings_dialog.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

namespace qv {

TFm_lang::TFm_lang(App& app)
    // Owned by the settings dialog's window, which stays on top: the window
    // manager keeps it above that one.
    : QDialog(&app.Fm2(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app) {
    setObjectName(QStringLiteral("Fm_lang"));
    setFixedSize(220, 135);
    move(306, 183);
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
    lan->setItemIndex(1);
    lan->setOnClick(app_.guard([this] { lanClick(); }));
    connect(OK, &QPushButton::clicked, this, button(&TFm_lang::OKClick));
    connect(Esc, &QPushButton::clicked, this, button(&TFm_lang::EscClick));

    // A loaded language selects its item as a click would.
    app_.settings.selectLanguage = [this](int32_t value) {
        languageLoaded_ = true;
        lan->setItemIndex(value);
        app_.settings.language = lan->itemIndex();
    };
    FormCreate();
}

std::function<void()> TFm_lang::button(void (TFm_lang::*handler)()) {
    return [this, run = app_.guard([this, handler] { (this->*handler)(); })] {
        closeRequested_ = false;
        run();
        if (std::exchange(closeRequested_, false)) {
            hide();
        }
    };
}

bool TFm_lang::reloadLanguage() {
    languageLoaded_ = false;
    app_.store().reloadSettings(kLanguageValues);
    return languageLoaded_;
}

void TFm_lang::FormCreate() {
    if (reloadLanguage()) {
        tipLanguage = lan->itemIndex();
    }
}

void TFm_lang::lanClick() {
    app_.settings.language = lan->itemIndex();
    applyCaptionSet(LanguageDialogTexts, app_.settings.language, *this);
    tipLanguage = lan->itemIndex();
}

void TFm_lang::OKClick() {
    const int32_t language = app_.settings.language;
    app_.tray().notifyTray(platform::TrayMessage::Modify);
    requestDescriptionRedraw(app_);
    applyCaptionSet(MenuTexts, language, app_.Fm());
    requestClose();
    app_.store().storeSettings(kLanguageValues);
    app_.Fm().bringSkinToFront(language == 1);
    applyCaptionSet(PictureDialogTexts, language, app_.Fm_pic());
    applyCaptionSet(SettingsDialogTexts, language, app_.Fm2());
}

void TFm_lang::EscClick() {
    requestClose();
    if (reloadLanguage()) {
        tipLanguage = lan->itemIndex();
    }
}

void TFm_lang::FormHide() {
    tipLanguage = lan->itemIndex();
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

#include "app/window_ports.h"

#include <QPixmap>

#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/animation.h"
#include "exercise/picture_dialog.h"
#include "lang/apply_captions.h"
#include "settings/settings_dialog.h"

namespace qv {

void WindowPorts::handDisplayToCurrentLanguage() {
    app_.animation().handDisplayToCurrentLanguage();
}

void WindowPorts::showInFrame(bool english) {
    TFm& fm = app_.Fm();
    (english ? fm.pic_en : fm.Pic)->show();
}

void WindowPorts::showPictureWindow() {
    app_.Form1().Show();
}

void WindowPorts::putPicture(const QPixmap& picture) {
    TFm& fm = app_.Fm();
    fm.Pic->setPixmap(picture);
    fm.pic_en->setPixmap(picture);
    app_.Form1().Image1->setPixmap(picture);
}

void WindowPorts::setPictureShown(const char* name, bool shown) {
    app_.Fm().named(QString::fromLatin1(name))->setVisible(shown);
}

void WindowPorts::hidePicture(const char* name) {
    app_.Fm().named(QString::fromLatin1(name))->hide();
}

void WindowPorts::closeRestToTray() {
    app_.Fm().Image6Click();
}

void WindowPorts::refreshTrayTip() {
    app_.tray().notifyTray(platform::TrayMessage::Modify);
}

void WindowPorts::redrawDescription() {
    app_.description().requestRedraw();
}

void WindowPorts::applyMenuCaptions(int32_t language) {
    applyCaptionSet(MenuTexts, language, app_.Fm());
}

void WindowPorts::bringSkinToFront(bool english) {
    app_.Fm().bringSkinToFront(english);
}

void WindowPorts::applyDialogCaptions(int32_t language) {
    applyCaptionSet(PictureDialogTexts, language, app_.Fm_pic());
    applyCaptionSet(SettingsDialogTexts, language, app_.Fm2());
}

void requestDescriptionRedraw(App& app) {
    app.description().requestRedraw();
}

}  // namespace qv

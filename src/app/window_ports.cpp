#include "app/window_ports.h"

#include <QPixmap>

#include "animation/animation.h"
#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "lang/apply_captions.h"
#include "lang/language_dialog.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"

namespace qv {

bool WindowPorts::restOnScreen() const {
    return app_.Fm().Visible();
}

void WindowPorts::closeRest() {
    app_.Fm().Image6Click();
}

void WindowPorts::showPrompt() {
    app_.f_rem().showPrompt();
}

void WindowPorts::blinkAfter(int32_t ms) {
    app_.tray().blinkAfter(ms);
}

void WindowPorts::releaseOptionsButton() {
    app_.Fm().showLook(skinOf(app_.settings.language), Button::Options, PointerEvent::Click);
}

void WindowPorts::labelOtherWindows(Language language) {
    applyCaptionSet(ReminderTextsPadded, language, app_.f_rem());
    applyCaptionSet(PictureDialogTexts, language, app_.Fm_pic());
}

void WindowPorts::openLanguageDialog() {
    app_.runModal(app_.Fm_lang());
}

void WindowPorts::showPictureDialog() {
    app_.Fm_pic().show();
}

void WindowPorts::showDescription() {
    TFm& fm = app_.Fm();
    fm.control("Pic", "pic_en")->hide();
    fm.control("PB1", "PB1_en")->show();
}

void WindowPorts::restartAnimationWithDelay() {
    app_.animation().restartWithDelay();
}

void WindowPorts::showRest() {
    app_.Fm().Show();
}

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

void WindowPorts::showStartLook(Skin skin, PointerEvent event) {
    app_.Fm().showLook(skin, Button::Start, event);
}

void WindowPorts::showHelpLook(Skin skin, PointerEvent event) {
    app_.Fm().showLook(skin, Button::Help, event);
}

void WindowPorts::refreshTrayTip() {
    app_.tray().notifyTray(platform::TrayMessage::Modify);
}

void WindowPorts::redrawDescription() {
    app_.description().requestRedraw();
}

void WindowPorts::applyMenuCaptions(Language language) {
    applyCaptionSet(MenuTexts, language, app_.Fm());
}

void WindowPorts::bringSkinToFront(bool english) {
    app_.Fm().bringSkinToFront(english);
}

void WindowPorts::applyDialogCaptions(Language language) {
    applyCaptionSet(PictureDialogTexts, language, app_.Fm_pic());
    applyCaptionSet(SettingsDialogTexts, language, app_.Fm2());
}

}  // namespace qv

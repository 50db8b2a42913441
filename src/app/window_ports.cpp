/*
 * Carries out requests on the program's windows, tray icon, animation and media device by passing
 * each to the object that does the work. The windows are looked up through p_.windows at each
 * call, so a window must exist only by the time a call needs it. Where a skin matters, it comes
 * either as an argument or from the current settings.
 */
#include "app/window_ports.h"

#include <QPixmap>

#include "animation/animation.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/apply_captions.h"
#include "lang/language_dialog.h"
#include "platform/base/media_device.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"
#include "ui/handlers.h"

namespace qv {

bool WindowPorts::restOnScreen() const {
    // The main window being visible is what counts as a rest on the screen.
    return p_.windows.fm->Visible();
}

void WindowPorts::closeRest() {
    // Goes through the window's own click handler, so closing from here takes the same path as
    // that click.
    p_.windows.fm->Image6Click();
}

void WindowPorts::showPrompt() {
    p_.windows.fRem->showPrompt();
}

void WindowPorts::blinkAfter(int32_t ms) {
    p_.tray->blinkAfter(ms);
}

void WindowPorts::releaseOptionsButton() {
    // The skin is that of the language set at the time of the call.
    p_.windows.fm->showLook(skinOf(p_.settings.language), Button::Options, PointerEvent::Click);
}

void WindowPorts::labelOtherWindows(Language language) {
    applyCaptionSet(ReminderTextsPadded, language, *p_.windows.fRem);
    applyCaptionSet(PictureDialogTexts, language, *p_.windows.fmPic);
}

void WindowPorts::openLanguageDialog() {
    p_.handlers.runModal(*p_.windows.fmLang);
}

void WindowPorts::showPictureDialog() {
    p_.windows.fmPic->show();
}

void WindowPorts::showDescription() {
    TFm& fm = *p_.windows.fm;
    // The picture gives way to the description; showInFrame shows a picture control again.
    fm.control("Pic", "pic_en")->hide();
    fm.control("PB1", "PB1_en")->show();
}

void WindowPorts::restartAnimationWithDelay() {
    p_.animation->restartWithDelay();
}

void WindowPorts::showRest() {
    p_.windows.fm->Show();
}

void WindowPorts::handDisplayToCurrentLanguage() {
    p_.animation->handDisplayToCurrentLanguage();
}

void WindowPorts::showInFrame(bool english) {
    TFm& fm = *p_.windows.fm;
    (english ? fm.pic_en : fm.Pic)->show();
}

void WindowPorts::showPictureWindow() {
    p_.windows.form1->Show();
}

void WindowPorts::putPicture(const QPixmap& picture) {
    TFm& fm = *p_.windows.fm;
    // The same picture goes to both skins and to the separate window, so changing the language or
    // opening that window needs no new load.
    fm.Pic->setPixmap(picture);
    fm.pic_en->setPixmap(picture);
    p_.windows.form1->Image1->setPixmap(picture);
}

void WindowPorts::showStartLook(Skin skin, PointerEvent event) {
    p_.windows.fm->showLook(skin, Button::Start, event);
}

void WindowPorts::showHelpLook(Skin skin, PointerEvent event) {
    p_.windows.fm->showLook(skin, Button::Help, event);
}

void WindowPorts::refreshTrayTip() {
    // A Modify builds its record afresh, so the tip is made again in the current tip language and
    // the icon goes with it.
    p_.tray->notifyTray(platform::TrayMessage::Modify);
}

void WindowPorts::redrawDescription() {
    p_.description->requestRedraw();
}

void WindowPorts::applyMenuCaptions(Language language) {
    applyCaptionSet(MenuTexts, language, *p_.windows.fm);
}

void WindowPorts::bringSkinToFront(bool english) {
    p_.windows.fm->bringSkinToFront(english);
}

void WindowPorts::applyDialogCaptions(Language language) {
    applyCaptionSet(PictureDialogTexts, language, *p_.windows.fmPic);
    applyCaptionSet(SettingsDialogTexts, language, *p_.windows.fm2);
}

void WindowPorts::showVideoOn(bool english) {
    TFm& fm = *p_.windows.fm;
    // Only the media device's display is changed here; the panel itself is neither shown nor
    // hidden.
    p_.media.setDisplay(english ? fm.pan_en : fm.pan);
}

}  // namespace qv

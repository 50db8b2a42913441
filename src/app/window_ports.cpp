#include "app/window_ports.h"

#include "app/app.h"
#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/animation.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "lang/apply_captions.h"
#include "lang/caption_sets.h"
#include "lang/language_dialog.h"
#include "prompt/reminder_prompt.h"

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

void WindowPorts::redrawDescription() {
    requestDescriptionRedraw(app_);
}

void WindowPorts::blinkAfter(int32_t ms) {
    app_.tray().blinkAfter(ms);
}

void WindowPorts::releaseOptionsButton() {
    TFm& fm = app_.Fm();
    fm.control("nas_1", "nas_1_en")->hide();
    fm.control("nas_2", "nas_2_en")->hide();
}

void WindowPorts::labelOtherWindows(int32_t language) {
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

}  // namespace qv

#include "app/launch_answer.h"

#include "app/windows.h"

#include <QAction>
#include <QApplication>

#include "app/main_window.h"
#include "app/tray_icon.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/time/timer.h"
#include "prompt/reminder_prompt.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog.h"
#include "ui/handlers.h"

namespace qv {

LaunchAnswer::LaunchAnswer(Parts parts) : p_(parts) {}

LaunchAnswer::~LaunchAnswer() = default;

void LaunchAnswer::launchedAgain(platform::LaunchAction action) {
    if (p_.handlers.ended() || p_.phase == StartPhase::Failed) {
        return;
    }
    if (action != platform::LaunchAction::None) {
        command(action);
        return;
    }
    if (p_.phase == StartPhase::Starting) {
        launchPending_ = true;
        return;
    }
    // Not inside the caller: the settings dialog's own loop would hold up
    // whoever delivered the request.
    p_.clock.post(p_.handlers.guard([this] { answerLaunch(); }));
}

void LaunchAnswer::windowsBuilt() {
    if (launchPending_) {
        launchPending_ = false;
        launchedAgain();
    }
}

void LaunchAnswer::command(platform::LaunchAction action) {
    if (p_.handlers.ended() || p_.phase == StartPhase::Failed ||
        action == platform::LaunchAction::None) {
        return;
    }
    // Before the start-up tick the menu is not there to be used either.
    if (!p_.rest.startedOnce || (afterStartUp_ && afterStartUp_->running())) {
        commandsPending_.push_back(action);
        return;
    }
    p_.clock.post(p_.handlers.guard([this, action] { runCommand(action); }));
}

void LaunchAnswer::startUpDone() {
    if (commandsPending_.empty()) {
        return;
    }
    // About a second after start the picture window's timer runs the close
    // operation once more, which would hide a rest begun before it: the
    // commands wait until it has.
    platform::Timer& closing = *p_.windows.form1->Timer1;
    if (!commandsWaited_ && closing.running() && !p_.windows.form1->isVisible()) {
        commandsWaited_ = true;
        afterStartUp_ = p_.clock.createTimer(closing.interval(), true);
        afterStartUp_->setOnTick(p_.handlers.guard([this] {
            afterStartUp_->setEnabled(false);
            startUpDone();
        }));
        return;
    }
    for (const platform::LaunchAction action : std::exchange(commandsPending_, {})) {
        command(action);
    }
}

void LaunchAnswer::runCommand(platform::LaunchAction action) {
    if (p_.handlers.ended()) {
        return;
    }
    // The tray menu open: it closes first, as a click elsewhere would close it.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        p_.clock.post(p_.handlers.guard([this, action] { runCommand(action); }));
        return;
    }
    TFm& fm = *p_.windows.fm;
    QAction* item = action == platform::LaunchAction::Start    ? fm.pokaz
                    : action == platform::LaunchAction::Tuning ? fm.pokaz_for2
                                                               : fm.zakr_for;
    item->trigger();
}

namespace {

void bringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

}  // namespace

void LaunchAnswer::answerLaunch() {
    if (p_.handlers.ended()) {
        return;
    }
    // An open menu holds the pointer and the keyboard: it closes, and the
    // answer comes once its loop has ended.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        p_.clock.post(p_.handlers.guard([this] { answerLaunch(); }));
        return;
    }
    if (QWidget* window = windowInUse()) {
        bringToFront(*window);
        return;
    }
    p_.tray->pokaz_for2Click();
}

QWidget* LaunchAnswer::windowInUse() const {
    // A modal window is the one to be answered first: a box, the font or the
    // open-picture dialog, or the dialog that runs the innermost loop.
    if (QWidget* modal = p_.dialogs.modal().innermost()) {
        return modal;
    }
    // The main window shown with its empty shape at start-up is not a rest.
    QWidget* const inOrder[] = {
        p_.windows.fmLang.get(), p_.windows.fmPic.get(),
        p_.windows.fm2.get(),    p_.windows.fRem.get(),
        p_.windows.form1.get(),  p_.rest.startedOnce ? p_.windows.fm.get() : nullptr};
    for (QWidget* window : inOrder) {
        if (window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace qv

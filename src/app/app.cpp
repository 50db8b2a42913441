/*
 * Builds the program's parts and windows, runs them and ends them. The constructor wires the
 * long-lived parts to one another through references to shared state: settings, rest state, start
 * phase and the set of window pointers, which is still empty then. start() fills that set and
 * posts the first show, or on an ApplicationError takes everything down again and returns false.
 * Event handlers wrapped by guard() report such errors in a box instead of letting them reach the
 * caller. end() may run once and leaves the windows allocated; the destructor frees them.
 */
#include "app/app.h"

#include <QDialog>

#include "animation/animation.h"
#include "app/launch_answer.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "app/tray_icon.h"
#include "app/window_ports.h"
#include "cycle/cycle_scheduler.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "exercise/start_button.h"
#include "lang/help_button.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/instance/single_instance.h"
#include "platform/store/registry.h"
#include "platform/time/timer.h"
#include "prompt/reminder_prompt.h"
#include "settings/settings_store.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"

namespace qv {

namespace {

// The directory of a program's path, with the separator.
QString directoryOf(const QString& path) {
    // Without a slash lastIndexOf gives -1, so left(0) yields an empty string;
    // "/usr/bin/quorvalent" yields "/usr/bin/".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Members are initialised in the order app.h declares them, not in the order written here.
// services_ must stay ahead of exeDir_ and store_, which read it, because s has already been moved
// from. ports_ and launches_ are handed tray_ and other pointers before those are constructed, so
// they may look through them only later.
App::App(Services s, std::function<void()> onEnd)
    : services_(std::move(s)),
      onEnd_(std::move(onEnd)),
      exeDir_(directoryOf(services_.executablePath)),
      store_(
          std::make_unique<SettingsStore>(services_.registry, settings_, services_.executablePath)),
      ports_(std::make_unique<WindowPorts>(WindowPorts::Parts{
          settings_, *this, services_.media, exeDir_ + QStringLiteral("Quorvalent.avi"),
          [this] { return phase_ == StartPhase::Starting; }, windows_, tray_, animation_,
          description_})),
      cycle_(std::make_unique<CycleScheduler>(CycleScheduler::Parts{
          services_.clock, services_.sound, settings_, rest_, *this, *ports_})),
      launches_(std::make_unique<LaunchAnswer>(LaunchAnswer::Parts{
          services_.clock, services_.dialogs, *this, rest_, phase_, tray_, windows_})),
      tray_(std::make_unique<TrayIconControl>(TrayIconControl::Parts{
          services_.clock, services_.tray, services_.dialogs, services_.notifications, *this,
          settings_, rest_, *cycle_, *launches_, windows_})),
      animation_(std::make_unique<Animation>(services_.clock, services_.media, settings_, rest_,
                                             *this, *ports_)),
      description_(std::make_unique<DescriptionPanel>(settings_, rest_, *ports_)),
      startButton_(
          std::make_unique<StartButton>(settings_, rest_, *ports_, *description_, *ports_)),
      help_(std::make_unique<HelpButton>(settings_, exeDir_, services_.dialogs, *ports_)) {
    // The user is told once, in both languages, where the unreadable file went.
    services_.registry.setUnreadableHandler([this](const platform::UnreadableHive& hive) {
        services_.dialogs.messageBox(unreadableSettingsText(hive, phase_ != StartPhase::Starting),
                                     title(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
    });
    store_->setReadFailureNotice([this](const QString& text) {
        services_.dialogs.messageBox(text, title(), platform::MsgButtons::Ok,
                                     platform::MsgIcon::Error);
    });
    if (services_.instance) {
        services_.instance->setOnLaunchedAgain(
            [this](platform::LaunchAction action) { launches_->launchedAgain(action); });
    }
}

App::~App() {
    // These callbacks capture this, so they are detached before any member goes.
    services_.registry.setUnreadableHandler({});
    if (services_.instance) {
        services_.instance->setOnLaunchedAgain({});
    }
    // end() has already called FormDestroy when ended_ is set; this covers an App destroyed while
    // still running, so the call is made once either way.
    if (windows_.fm && !ended_) {
        windows_.fm->FormDestroy();
    }
    store_->setLanguageFollower({});
    destroyWindows();
}

void App::destroyWindows() {
    // Windows go in the reverse order of their creation.
    windows_.fmLang.reset();
    // fmLang was given a raw pointer to fm2, so it has to go before fm2. Resetting an empty
    // pointer does nothing, which lets a start that stopped halfway use this too.
    windows_.form1.reset();
    windows_.fmPic.reset();
    windows_.fRem.reset();
    windows_.fm2.reset();
    windows_.fm.reset();
}

QString App::title() {
    return tableText(kApplicationTitle);
}

std::function<void()> App::guard(std::function<void()> handler) {
    // Held work is brought up to date by the platform before it delivers
    // the event (Clock::catchUp), not here.
    return [this, handler = std::move(handler)] {
        // Only ApplicationError is caught; any other exception passes through to the caller.
        try {
            handler();
        } catch (const platform::ApplicationError& e) {
            errorBox(e.text());
        }
    };
}

void App::errorBox(const QString& text) {
    services_.dialogs.messageBox(text, title(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

bool App::runModal(QDialog& dialog) {
    return services_.dialogs.modal().run(dialog);
}

bool App::start(platform::LaunchAction action) {
    try {
        windows_.fm = std::make_unique<TFm>(
            TFm::Parts{settings_, rest_, *store_, *this, services_.clock, services_.tray,
                       services_.footprint, *tray_, *cycle_, *animation_, *description_,
                       *startButton_, *help_, windows_, [this] { end(); }});
        // windows_.fm stays null until the TFm constructor has returned, so a video notification
        // arriving during it was kept back. It can be posted only after the assignment above.
        animation_->deliverPendingNotification();
        windows_.fm->FormCreate();
        windows_.fm2 = std::make_unique<TFm2>(
            TFm2::Parts{settings_, rest_, *store_, *this, *cycle_, services_.dialogs, *ports_});
        windows_.fRem = std::make_unique<Tf_rem>(
            Tf_rem::Parts{*this, services_.dialogs, settings_, rest_, *store_, *cycle_, *ports_});
        windows_.fmPic = std::make_unique<TFm_pic>(settings_, *store_, services_.dialogs,
                                                   services_.work, *this, *ports_);
        windows_.form1 =
            std::make_unique<TForm1>(settings_, rest_, services_.clock, *this, *cycle_, *ports_);
        windows_.fmLang =
            std::make_unique<TFm_lang>(windows_.fm2.get(), settings_, *store_, *this, *ports_);
    } catch (const platform::ApplicationError& e) {
        // Set before the windows go, so that a late video notification is dropped and not kept for
        // a window that will never come.
        phase_ = StartPhase::Failed;
        store_->setLanguageFollower({});
        destroyWindows();
        errorBox(e.text());
        return false;
    }
    phase_ = StartPhase::Running;
    // The main window's first show comes when the message loop runs.
    services_.clock.post(guard([this] {
        // end() can run before this posted call does; the window must then stay hidden.
        if (!ended_) {
            windows_.fm->Show();
        }
    }));
    launches_->windowsBuilt();
    launches_->command(action);
    return true;
}

void App::end() {
    if (ended_) {
        return;
    }
    // Set before the dialogs are closed: a nested call returns at once, and handlers resuming
    // after their dialog can see through ended() that the program is ending.
    ended_ = true;
    // Unloading from the tray menu may come while dialogs are open: they
    // close as cancelled, so nothing they hold is written.
    services_.dialogs.modal().endAll();
    windows_.fm->hide();
    // The windows are not destroyed here, since handlers of the dialogs just closed may still be
    // on the stack and return into them.
    windows_.fm->FormDestroy();
    // onEnd defaults to an empty function, and calling one would throw.
    if (onEnd_) {
        onEnd_();
    }
}

}  // namespace qv

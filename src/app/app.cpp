#include "app/app.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

#include "animation/animation.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "app/tray_icon.h"
#include "app/window_ports.h"
#include "cycle/cycle_scheduler.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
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
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

App::App(Services s)
    : services(std::move(s)),
      exeDir_(directoryOf(services.executablePath)),
      store_(std::make_unique<SettingsStore>(services.registry, settings, services.executablePath)),
      ports_(std::make_unique<WindowPorts>(*this)),
      cycle_(std::make_unique<CycleScheduler>(
          CycleScheduler::Parts{services.clock, services.sound, settings, rest, *this, *ports_})),
      tray_(std::make_unique<TrayIconControl>(*this)),
      animation_(std::make_unique<Animation>(services.clock, services.media, settings, rest, *this,
                                             *this)),
      description_(std::make_unique<DescriptionPanel>(settings, rest, *ports_)),
      startButton_(std::make_unique<StartButton>(settings, rest, *ports_, *description_, *ports_)),
      help_(std::make_unique<HelpButton>(settings, exeDir_, services.dialogs, *ports_)) {
    // The user is told once, in both languages, where the unreadable file went.
    services.registry.setUnreadableHandler([this](const platform::UnreadableHive& hive) {
        services.dialogs.messageBox(unreadableSettingsText(hive, !starting()), title(),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    });
    store_->setReadFailureNotice([this](const QString& text) {
        services.dialogs.messageBox(text, title(), platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
    });
    if (services.instance) {
        services.instance->setOnLaunchedAgain(
            [this](platform::LaunchAction action) { launchedAgain(action); });
    }
}

App::~App() {
    services.registry.setUnreadableHandler({});
    if (services.instance) {
        services.instance->setOnLaunchedAgain({});
    }
    if (fm_ && !ended_) {
        fm_->FormDestroy();
    }
    store_->setLanguageFollower({});
    destroyWindows();
}

void App::destroyWindows() {
    // Windows go in the reverse order of their creation.
    fmLang_.reset();
    form1_.reset();
    fmPic_.reset();
    fRem_.reset();
    fm2_.reset();
    fm_.reset();
}

QString App::title() {
    return tableText(kApplicationTitle);
}

std::function<void()> App::guard(std::function<void()> handler) {
    // Held work is brought up to date by the platform before it delivers
    // the event (Clock::catchUp), not here.
    return [this, handler = std::move(handler)] {
        try {
            handler();
        } catch (const platform::ApplicationError& e) {
            errorBox(e.text());
        }
    };
}

void App::errorBox(const QString& text) {
    services.dialogs.messageBox(text, title(), platform::MsgButtons::Ok, platform::MsgIcon::Error);
}

QWidget* App::videoPanel(bool english) const {
    return english ? fm_->pan_en : fm_->pan;
}

QString App::videoPath() const {
    return exeDir_ + QStringLiteral("Quorvalent.avi");
}

bool App::runModal(QDialog& dialog) {
    return services.dialogs.modal().run(dialog);
}

bool App::start() {
    try {
        fm_ = std::make_unique<TFm>(*this);
        animation_->deliverPendingNotification();
        fm_->FormCreate();
        fm2_ = std::make_unique<TFm2>(
            TFm2::Parts{settings, rest, *store_, *this, *cycle_, services.dialogs, *ports_});
        fRem_ = std::make_unique<Tf_rem>(
            Tf_rem::Parts{*this, services.dialogs, settings, rest, *store_, *cycle_, *ports_});
        fmPic_ = std::make_unique<TFm_pic>(settings, *store_, services.dialogs, services.work,
                                           *this, *ports_);
        form1_ = std::make_unique<TForm1>(settings, rest, services.clock, *this, *cycle_, *ports_);
        fmLang_ = std::make_unique<TFm_lang>(fm2_.get(), settings, *store_, *this, *ports_);
    } catch (const platform::ApplicationError& e) {
        phase_ = Phase::Failed;
        store_->setLanguageFollower({});
        destroyWindows();
        errorBox(e.text());
        return false;
    }
    phase_ = Phase::Running;
    // The main window's first show comes when the message loop runs.
    services.clock.post(guard([this] {
        if (!ended_) {
            fm_->Show();
        }
    }));
    if (launchPending_) {
        launchPending_ = false;
        launchedAgain();
    }
    return true;
}

void App::launchedAgain(platform::LaunchAction action) {
    if (ended_ || phase_ == Phase::Failed) {
        return;
    }
    if (action != platform::LaunchAction::None) {
        command(action);
        return;
    }
    if (phase_ == Phase::Starting) {
        launchPending_ = true;
        return;
    }
    // Not inside the caller: the settings dialog's own loop would hold up
    // whoever delivered the request.
    services.clock.post(guard([this] { answerLaunch(); }));
}

void App::command(platform::LaunchAction action) {
    if (ended_ || phase_ == Phase::Failed || action == platform::LaunchAction::None) {
        return;
    }
    // Before the start-up tick the menu is not there to be used either.
    if (!rest.startedOnce || (afterStartUp_ && afterStartUp_->running())) {
        commandsPending_.push_back(action);
        return;
    }
    services.clock.post(guard([this, action] { runCommand(action); }));
}

void App::startUpDone() {
    if (commandsPending_.empty()) {
        return;
    }
    // About a second after start the picture window's timer runs the close
    // operation once more, which would hide a rest begun before it: the
    // commands wait until it has.
    platform::Timer& closing = *form1_->Timer1;
    if (!commandsWaited_ && closing.running() && !form1_->isVisible()) {
        commandsWaited_ = true;
        afterStartUp_ = services.clock.createTimer(closing.interval(), true);
        afterStartUp_->setOnTick(guard([this] {
            afterStartUp_->setEnabled(false);
            startUpDone();
        }));
        return;
    }
    for (const platform::LaunchAction action : std::exchange(commandsPending_, {})) {
        command(action);
    }
}

void App::runCommand(platform::LaunchAction action) {
    if (ended_) {
        return;
    }
    // The tray menu open: it closes first, as a click elsewhere would close it.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        services.clock.post(guard([this, action] { runCommand(action); }));
        return;
    }
    QAction* item = action == platform::LaunchAction::Start    ? fm_->pokaz
                    : action == platform::LaunchAction::Tuning ? fm_->pokaz_for2
                                                               : fm_->zakr_for;
    item->trigger();
}

namespace {

void bringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

}  // namespace

void App::answerLaunch() {
    if (ended_) {
        return;
    }
    // An open menu holds the pointer and the keyboard: it closes, and the
    // answer comes once its loop has ended.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        services.clock.post(guard([this] { answerLaunch(); }));
        return;
    }
    if (QWidget* window = windowInUse()) {
        bringToFront(*window);
        return;
    }
    tray_->pokaz_for2Click();
}

QWidget* App::windowInUse() const {
    // A modal window is the one to be answered first: a box, the font or the
    // open-picture dialog, or the dialog that runs the innermost loop.
    if (QWidget* modal = services.dialogs.modal().innermost()) {
        return modal;
    }
    // The main window shown with its empty shape at start-up is not a rest.
    QWidget* const inOrder[] = {fmLang_.get(), fmPic_.get(),
                                fm2_.get(),    fRem_.get(),
                                form1_.get(),  rest.startedOnce ? fm_.get() : nullptr};
    for (QWidget* window : inOrder) {
        if (window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

void App::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // Unloading from the tray menu may come while dialogs are open: they
    // close as cancelled, so nothing they hold is written.
    services.dialogs.modal().endAll();
    fm_->hide();
    fm_->FormDestroy();
    if (onEnd) {
        onEnd();
    }
}

}  // namespace qv

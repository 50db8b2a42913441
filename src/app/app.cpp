#include "app/app.h"

#include <QDialog>

#include "app/main_window.h"
#include "app/notices.h"
#include "app/tray_icon.h"
#include "cycle/cycle_scheduler.h"
#include "cycle/reminder_prompt.h"
#include "exercise/animation.h"
#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/caption_sets.h"
#include "lang/language_dialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/timer.h"
#include "settings/settings_dialog.h"
#include "settings/settings_store.h"

namespace qv {

App::App(Services s)
    : services(std::move(s)),
      store_(std::make_unique<SettingsStore>(services.registry, settings, services.executablePath)),
      cycle_(std::make_unique<CycleScheduler>(*this)),
      tray_(std::make_unique<TrayIconControl>(*this)),
      animation_(std::make_unique<Animation>(*this)) {
    // The user is told once, in both languages, where the unreadable file went.
    services.registry.setUnreadableHandler([this](const QString& original, const QString& moved) {
        services.dialogs.messageBox(unreadableSettingsText(original, moved, !starting()), title(),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    });
}

App::~App() {
    services.registry.setUnreadableHandler({});
    if (fm_ && !ended_) {
        fm_->FormDestroy();
    }
    settings.selectLanguage = nullptr;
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
    return [this, handler = std::move(handler)] {
        // Work held back while the main window was hidden is brought up to
        // now before anything else happens.
        services.clock.catchUp();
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

bool App::runModal(QDialog& dialog) {
    return services.dialogs.modal().run(dialog);
}

bool App::start() {
    exeDir = services.executablePath;
    try {
        fm_ = std::make_unique<TFm>(*this);
        animation_->deliverPendingNotification();
        fm_->FormCreate();
        fm_->t_face->setOnTick(guard([this] { animation_->t_faceTimer(); }));
        fm2_ = std::make_unique<TFm2>(*this);
        fRem_ = std::make_unique<Tf_rem>(*this);
        fmPic_ = std::make_unique<TFm_pic>(*this);
        form1_ = std::make_unique<TForm1>(*this);
        fmLang_ = std::make_unique<TFm_lang>(*this);
    } catch (const platform::ApplicationError& e) {
        phase_ = Phase::Failed;
        settings.selectLanguage = nullptr;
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
    return true;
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

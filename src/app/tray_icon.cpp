#include "app/tray_icon.h"

#include <QMenu>
#include <QStyleOptionMenuItem>

#include "app/app.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "cycle/cycle_scheduler.h"
#include "lang/caption_sets.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/time/timer.h"
#include "settings/settings_dialog.h"

namespace qv {

namespace {
constexpr int kTipLimit = 63;

// Styles draw a separator's text as a section title; the menu's separator
// has the caption "-" and is meant as a line only.
class TrayMenu final : public QMenu {
  public:
    using QMenu::QMenu;

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (action->isSeparator()) {
            option->text.clear();
        }
    }
};
}  // namespace

QMenu* createTrayMenu(QWidget* parent) {
    return new TrayMenu(parent);
}

TrayIconControl::TrayIconControl(App& app)
    : app_(app), timer1_(app_.services.clock.createTimer(1, false)) {
    app_.services.tray.setCallback(
        [this](uint32_t message, int mouseMessage) { onCallback(message, mouseMessage); });
    timer1_->setOnTick(app_.guard([this] { Timer1Timer(); }));
    app_.services.tray.setHostCallback([this](platform::TrayHost host) { hostChanged(host); });
}

TrayIconControl::~TrayIconControl() = default;

void TrayIconControl::Timer1Timer() {
    if (app_.rest.startedOnce) {
        blinkTick();
        return;
    }
    // The start-up tick: from here on Tim stays enabled; only its interval
    // starts and stops it.
    timer1_->setEnabled(false);
    app_.cycle().enable();
    app_.Fm().finishStartUp();
    noticeIfNoNotificationArea();
}

void TrayIconControl::blinkAfter(int32_t ms) {
    timer1_->setInterval(ms);
    timer1_->setEnabled(true);
}

void TrayIconControl::enableTimer1(bool on) {
    timer1_->setEnabled(on);
}

bool TrayIconControl::notifyTray(platform::TrayMessage message) {
    platform::TrayRecord record;
    if (message == platform::TrayMessage::Modify) {
        record.icon = app_.Fm().trayIconHandle;
        record.tip = trayTip(app_.Fm_lang().tipLanguage).left(kTipLimit);
    }
    return app_.services.tray.notify(message, record);
}

void TrayIconControl::onCallback(uint32_t message, int mouseMessage) {
    if (message != platform::TrayRecord{}.callbackMessage) {
        return;
    }
    app_.guard([this, mouseMessage] {
        auto& tray = app_.services.tray;
        if (mouseMessage == platform::kLeftButtonUp) {
            notifyTray(platform::TrayMessage::Modify);
        } else if (mouseMessage == platform::kRightButtonUp) {
            if (auto at = tray.cursorPos()) {
                tray.setForeground(&app_.Fm());
                tray.popupMenu(app_.Fm().PopupMenu1, *at);
            } else {
                app_.Fm().Show();
            }
        }
    })();
}

void TrayIconControl::blinkTick() {
    TFm& fm = app_.Fm();
    if (timer1_->interval() != 1000) {
        timer1_->setInterval(1000);
    }
    fm.trayIconHandle = fm.trayIconHandle == platform::TrayIcon::Normal
                            ? platform::TrayIcon::Alternate
                            : platform::TrayIcon::Normal;
    notifyTray(platform::TrayMessage::Modify);
}

void TrayIconControl::pokaz_for2Click() {
    app_.Fm2().openModal();
}

void TrayIconControl::noticeIfNoNotificationArea() {
    if (app_.services.tray.available()) {
        return;
    }
    // A panel started with the session may come after the program: the
    // notice waits for it. The host's arrival stops the wait.
    noticeWait_ = app_.services.clock.createTimer(kNoticeWaitMs, true);
    noticeWait_->setOnTick(app_.guard([this] {
        noticeWait_->setEnabled(false);
        // Told from the message loop, not from inside the tick.
        app_.services.clock.post(app_.guard([this] {
            if (app_.services.tray.available()) {
                return;
            }
            const MessageBoxTexts box = noNotificationAreaNotice(app_.settings.language);
            noticeShown_ = box.text;
            app_.services.dialogs.messageBox(box.text, box.caption, platform::MsgButtons::Ok,
                                             platform::MsgIcon::None);
            noticeShown_.clear();
        }));
    }));
}

void TrayIconControl::hostChanged(platform::TrayHost host) {
    if (host == platform::TrayHost::None) {
        return;
    }
    if (noticeWait_) {
        noticeWait_->setEnabled(false);
    }
    // The notice no longer holds: it goes by itself.
    if (!noticeShown_.isEmpty()) {
        app_.services.dialogs.withdrawMessageBox(noticeShown_);
    }
}

}  // namespace qv

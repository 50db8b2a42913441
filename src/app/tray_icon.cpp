#include "app/tray_icon.h"

#include <QMenu>
#include <QStyleOptionMenuItem>

#include "app/app.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "cycle/cycle_scheduler.h"
#include "lang/language_dialog.h"
#include "platform/desktop/notifications.h"
#include "platform/dialogs/dialogs.h"
#include "platform/time/timer.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"

namespace qv {

namespace {
constexpr int kTipLimit = 63;

// The keys of a notification's actions: the tray menu's first two commands.
const QString kStartKey = QStringLiteral("start");
const QString kTuningKey = QStringLiteral("tuning");

QString tableEntry(const CaptionSet& set, std::string_view control, Language language) {
    for (const TextEntry& entry : set.entries) {
        if (entry.control == control) {
            return entryText(set, entry, language);
        }
    }
    return {};
}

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
    if (platform::DesktopNotifications* notifications = app_.services.notifications) {
        notifications->setOnAction([this](const QString& key) {
            const auto action = key == kStartKey    ? platform::LaunchAction::Start
                                : key == kTuningKey ? platform::LaunchAction::Tuning
                                                    : platform::LaunchAction::None;
            app_.command(action);
        });
    }
    app_.services.tray.setHostCallback([this](platform::TrayHost host) { hostChanged(host); });
}

TrayIconControl::~TrayIconControl() {
    if (platform::DesktopNotifications* notifications = app_.services.notifications) {
        notifications->setOnAction({});
    }
}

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
    app_.startUpDone();
}

void TrayIconControl::blinkAfter(int32_t ms) {
    blinking_ = false;
    timer1_->setInterval(ms);
    timer1_->setEnabled(true);
}

void TrayIconControl::enableTimer1(bool on) {
    timer1_->setEnabled(on);
    if (!on) {
        // A rest is on the screen: what the blinking said has been answered.
        blinking_ = false;
        withdrawRestDue();
    }
}

bool TrayIconControl::notifyTray(platform::TrayMessage message) {
    platform::TrayRecord record;
    if (message == platform::TrayMessage::Modify) {
        record.icon = icon_;
        record.tip = trayTip(app_.Fm_lang().tipLanguage).left(kTipLimit);
    } else if (message == platform::TrayMessage::Delete) {
        withdrawRestDue();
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
    if (timer1_->interval() != 1000) {
        timer1_->setInterval(1000);
    }
    if (!blinking_) {
        blinking_ = true;
        noticeRestDue();
    }
    icon_ = icon_ == platform::TrayIcon::Normal ? platform::TrayIcon::Alternate
                                                : platform::TrayIcon::Normal;
    notifyTray(platform::TrayMessage::Modify);
}

void TrayIconControl::restoreNormalIcon() {
    if (icon_ != platform::TrayIcon::Normal) {
        icon_ = platform::TrayIcon::Normal;
        notifyTray(platform::TrayMessage::Modify);
    }
}

void TrayIconControl::pokaz_for2Click() {
    app_.Fm2().openModal();
}

void TrayIconControl::noticeRestDue() {
    platform::DesktopNotifications* notifications = app_.services.notifications;
    if (notifications == nullptr || app_.services.tray.available()) {
        return;
    }
    const Language language = app_.settings.language;
    const QString body = tableEntry(ReminderTexts, "Label1", language) + QLatin1Char(' ') +
                         tableEntry(ReminderTexts, "Label2", language);
    notifications->show(trayTip(language), body,
                        {{kStartKey, tableEntry(MenuTexts, "pokaz", language)},
                         {kTuningKey, tableEntry(MenuTexts, "pokaz_for2", language)}});
}

void TrayIconControl::withdrawRestDue() {
    if (platform::DesktopNotifications* notifications = app_.services.notifications) {
        notifications->withdraw();
    }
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

/*
 * Runs the tray icon from start-up to the reminder that a rest is due. Timer1 drives it: until the
 * rest state says startedOnce, a tick finishes the start-up; after that, ticks swap the two icons
 * and send the record again. Without a notification area, the first blink tick also shows a
 * desktop notification, whose actions return as launch commands. The arrival of a tray host ends
 * the wait for the missing-area notice or takes the notice down.
 */
#include "app/tray_icon.h"

#include "app/windows.h"

#include <QMenu>
#include <QStyleOptionMenuItem>

#include "app/launch_answer.h"
#include "app/main_window.h"
#include "app/notices.h"
#include "cycle/cycle_scheduler.h"
#include "lang/language_dialog.h"
#include "platform/desktop/notifications.h"
#include "platform/dialogs/dialogs.h"
#include "platform/time/timer.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"
#include "ui/handler_guard.h"

namespace qv {

namespace {
// Counted in UTF-16 units, as QString::left counts; a longer tip loses its end.
constexpr int kTipLimit = 63;

// The keys of a notification's actions: the tray menu's first two commands.
const QString kStartKey = QStringLiteral("start");
// These keys are sent out in noticeRestDue and compared in the constructor's action handler, so
// both places must use the same constants.
const QString kTuningKey = QStringLiteral("tuning");

// Gives the first entry for the control, or an empty string when the set has none.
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
    // Only the text in the style option is cleared, so the action itself keeps its caption.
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

// The timer is made from p_.clock, so p_ must stay declared before timer1_: members are
// initialised in the order of their declaration.
TrayIconControl::TrayIconControl(Parts parts) : p_(parts), timer1_(p_.clock.createTimer(1, false)) {
    p_.tray.setCallback(
        [this](uint32_t message, int mouseMessage) { onCallback(message, mouseMessage); });
    timer1_->setOnTick(p_.handlers.guard([this] { Timer1Timer(); }));
    if (platform::DesktopNotifications* notifications = p_.notifications) {
        notifications->setOnAction([this](const QString& key) {
            // A key that is neither of the two becomes None and is still passed on as a command.
            const auto action = key == kStartKey    ? platform::LaunchAction::Start
                                : key == kTuningKey ? platform::LaunchAction::Tuning
                                                    : platform::LaunchAction::None;
            p_.launches.command(action);
        });
    }
    p_.tray.setHostCallback([this](platform::TrayHost host) { hostChanged(host); });
}

TrayIconControl::~TrayIconControl() {
    // The action handler holds this, so it is taken away before the control is gone.
    if (platform::DesktopNotifications* notifications = p_.notifications) {
        notifications->setOnAction({});
    }
}

void TrayIconControl::Timer1Timer() {
    if (p_.rest.startedOnce) {
        blinkTick();
        return;
    }
    // The start-up tick: from here on Tim stays enabled; only its interval
    // starts and stops it.
    timer1_->setEnabled(false);
    // Timer1 is already stopped here, so the start-up does not run again on a further tick;
    // blinkAfter starts it anew for the blinking.
    p_.cycle.enable();
    p_.windows.fm->finishStartUp();
    noticeIfNoNotificationArea();
    p_.launches.startUpDone();
}

// Clearing blinking_ makes the next blink tick count as the first, so the rest is announced again.
// With 5000 on a stopped timer, the first swap comes after five seconds and the later ones a
// second apart.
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

// For messages other than Modify the record keeps its default values. A Modify reads the tip
// language from fmLang, so that window must exist by then.
bool TrayIconControl::notifyTray(platform::TrayMessage message) {
    platform::TrayRecord record;
    if (message == platform::TrayMessage::Modify) {
        record.icon = icon_;
        record.tip = trayTip(p_.windows.fmLang->tipLanguage).left(kTipLimit);
    } else if (message == platform::TrayMessage::Delete) {
        withdrawRestDue();
    }
    return p_.tray.notify(message, record);
}

void TrayIconControl::onCallback(uint32_t message, int mouseMessage) {
    if (message != platform::TrayRecord{}.callbackMessage) {
        return;
    }
    // The guarded handler is called on the spot: the guard covers the work of this one message.
    p_.handlers.guard([this, mouseMessage] {
        auto& tray = p_.tray;
        if (mouseMessage == platform::kLeftButtonUp) {
            // A left click only sends the current icon and tip again.
            notifyTray(platform::TrayMessage::Modify);
        } else if (mouseMessage == platform::kRightButtonUp) {
            if (auto at = tray.cursorPos()) {
                tray.setForeground(p_.windows.fm.get());
                tray.popupMenu(p_.windows.fm->PopupMenu1, *at);
            } else {
                // Where the pointer's position is not known, the menu has no place to open, so the
                // main window is shown instead.
                p_.windows.fm->Show();
            }
        }
    })();
}

void TrayIconControl::blinkTick() {
    // The first tick ends the wait set by blinkAfter; from here the pace is one second.
    if (timer1_->interval() != 1000) {
        timer1_->setInterval(1000);
    }
    // Once for each run of blinking, not at every tick.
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
    p_.windows.fm2->openModal();
}

void TrayIconControl::noticeRestDue() {
    platform::DesktopNotifications* notifications = p_.notifications;
    // With a tray available the blinking icon is enough, and notifications may be null.
    if (notifications == nullptr || p_.tray.available()) {
        return;
    }
    const Language language = p_.settings.language;
    const QString body = tableEntry(ReminderTexts, "Label1", language) + QLatin1Char(' ') +
                         tableEntry(ReminderTexts, "Label2", language);
    notifications->show(trayTip(language), body,
                        {{kStartKey, tableEntry(MenuTexts, "pokaz", language)},
                         {kTuningKey, tableEntry(MenuTexts, "pokaz_for2", language)}});
}

void TrayIconControl::withdrawRestDue() {
    if (platform::DesktopNotifications* notifications = p_.notifications) {
        notifications->withdraw();
    }
}

void TrayIconControl::noticeIfNoNotificationArea() {
    if (p_.tray.available()) {
        return;
    }
    // A panel started with the session may come after the program: the
    // notice waits for it. The host's arrival stops the wait.
    noticeWait_ = p_.clock.createTimer(kNoticeWaitMs, true);
    noticeWait_->setOnTick(p_.handlers.guard([this] {
        // The wait is for a single tick.
        noticeWait_->setEnabled(false);
        // Told from the message loop, not from inside the tick.
        p_.clock.post(p_.handlers.guard([this] {
            // Asked again, since a notification area may have come during the wait or before this
            // posted call ran.
            if (p_.tray.available()) {
                return;
            }
            const MessageBoxTexts box = noNotificationAreaNotice(p_.settings.language);
            // Set before the box opens, because hostChanged uses this text to find the box while
            // it is on the screen; empty means that no notice is shown.
            noticeShown_ = box.text;
            p_.dialogs.messageBox(box.text, box.caption, platform::MsgButtons::Ok,
                                  platform::MsgIcon::None);
            noticeShown_.clear();
        }));
    }));
}

void TrayIconControl::hostChanged(platform::TrayHost host) {
    if (host == platform::TrayHost::None) {
        return;
    }
    // A host may be reported before the start-up tick has made this timer.
    if (noticeWait_) {
        noticeWait_->setEnabled(false);
    }
    // The notice no longer holds: it goes by itself.
    if (!noticeShown_.isEmpty()) {
        p_.dialogs.withdrawMessageBox(noticeShown_);
    }
}

}  // namespace qv

#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/desktop/tray.h"

class QMenu;
class QWidget;

namespace qv {

class CycleScheduler;
class HandlerGuard;
class LaunchAnswer;
struct RestState;
struct Windows;
struct Settings;

namespace platform {
class Clock;
class Dialogs;
class DesktopNotifications;
class Timer;
}  // namespace platform

// The program's icon in the notification area: the record sent to the
// tray, the clicks on the icon, and the blinking that says a rest is due.
// Its timer Timer1 gives the start-up tick, then the blink.
class TrayIconControl {
  public:
    // The windows are made after the control: each is looked up when it is used.
    struct Parts {
        platform::Clock& clock;
        platform::TrayService& tray;
        platform::Dialogs& dialogs;
        platform::DesktopNotifications* notifications;
        HandlerGuard& handlers;
        const Settings& settings;
        const RestState& rest;
        CycleScheduler& cycle;
        LaunchAnswer& launches;
        const Windows& windows;
    };
    explicit TrayIconControl(Parts parts);
    ~TrayIconControl();
    TrayIconControl(const TrayIconControl&) = delete;
    TrayIconControl& operator=(const TrayIconControl&) = delete;

    // Sends the record with a message: icon and tip only for Modify.
    bool notifyTray(platform::TrayMessage message);
    // A message from the tray with the mouse message that happened on the icon.
    void onCallback(uint32_t message, int mouseMessage);
    // Timer1's tick: the start-up tick until the start-up is done, then the blink.
    void Timer1Timer();
    // Timer1's tick once the start-up is done.
    void blinkTick();
    // The blinking starts `ms` from now; an interval Timer1 counts already
    // goes on.
    void blinkAfter(int32_t ms);
    // Starts Timer1 (the start-up tick waits for the main window's first
    // show) or stops it (a rest is on the screen).
    void enableTimer1(bool on);
    // The icon shown in the tray: Im_ic (normal) or Im_icon (alternate);
    // none until the main window is created.
    platform::TrayIcon icon() const { return icon_; }
    // The main window's creation: the normal icon, sent with the next record.
    void useNormalIcon() { icon_ = platform::TrayIcon::Normal; }
    // A rest on the screen ends the blinking: the normal icon, sent at once
    // when the alternate one was shown.
    void restoreNormalIcon();
    // The timer itself, for tests that put the icon at a given moment.
    platform::Timer& timer1() { return *timer1_; }
    // The tray menu's settings item.
    void pokaz_for2Click();
    // Where the session has no notification area, what the blinking says
    // goes to the desktop's notifications as it starts, with the menu's
    // first two commands; withdrawn when a rest shows or the icon goes.
    void noticeRestDue();
    void withdrawRestDue();
    // At start-up, once the icon has been put in place: a desktop without a
    // notification area would leave the program unseen, so the user is told,
    // unless a notification area comes within kNoticeWaitMs (a panel that
    // starts after the program). The notice goes by itself once one comes.
    void noticeIfNoNotificationArea();
    static constexpr int32_t kNoticeWaitMs = 10000;

  private:
    void hostChanged(platform::TrayHost host);

    Parts p_;
    platform::TrayIcon icon_ = platform::TrayIcon::None;
    std::unique_ptr<platform::Timer> timer1_;
    // Timer1 blinks the icon (its first blink tick has come).
    bool blinking_ = false;
    // Counts the wait for a late notification area.
    std::unique_ptr<platform::Timer> noticeWait_;
    // The notice's text while it is on the screen.
    QString noticeShown_;
};

// The tray menu: its separator item keeps the caption "-" but is drawn as a
// plain line.
QMenu* createTrayMenu(QWidget* parent);

}  // namespace qv

#pragma once

#include <cstdint>

#include "platform/desktop/tray.h"

class QMenu;
class QWidget;

namespace qv {

class App;

// The program's icon in the notification area: the record sent to the
// tray, the clicks on the icon, and the blinking that says a rest is due.
class TrayIconControl {
  public:
    explicit TrayIconControl(App& app);

    // Sends the record with a message: icon and tip only for Modify.
    bool notifyTray(platform::TrayMessage message);
    // A message from the tray with the mouse message that happened on the icon.
    void onCallback(uint32_t message, int mouseMessage);
    // Timer1's tick once the start-up is done.
    void blinkTick();
    // The tray menu's settings item.
    void pokaz_for2Click();
    // At start-up, once the icon has been put in place: a desktop without a
    // notification area would leave the program unseen, so the user is told.
    void noticeIfNoNotificationArea();

  private:
    App& app_;
};

// The tray menu: its separator item keeps the caption "-" but is drawn as a
// plain line.
QMenu* createTrayMenu(QWidget* parent);

}  // namespace qv

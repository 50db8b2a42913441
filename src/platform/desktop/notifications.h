#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace qv::platform {

// The desktop's notifications: a bubble, or an entry in the desktop's list
// of messages, that a session without a notification area shows in place of
// a tray icon's blinking. The program has at most one at a time.
class DesktopNotifications {
  public:
    struct Action {
        QString key;    // what comes back when the user chooses it
        QString label;  // what the desktop shows
    };
    using ActionHandler = std::function<void(const QString& key)>;

    virtual ~DesktopNotifications() = default;
    // Shows the notification, in place of the one shown before. The actions
    // go only where the desktop offers buttons on its notifications.
    virtual void show(const QString& title, const QString& body,
                      const std::vector<Action>& actions) = 0;
    // Takes the notification away; nothing when none is shown.
    virtual void withdraw() = 0;
    // Runs on the user-interface thread when the user chooses one of the
    // shown notification's actions.
    virtual void setOnAction(ActionHandler handler) = 0;
};

}  // namespace qv::platform

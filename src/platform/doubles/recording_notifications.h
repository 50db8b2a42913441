#pragma once

#include <optional>
#include <vector>

#include "platform/desktop/notifications.h"
#include "platform/doubles/event_log.h"

namespace qv::platform {

// Keeps the notification on the screen as a notification server would, with
// or without buttons for its actions, and records every show and withdrawal.
class RecordingNotifications final : public DesktopNotifications {
  public:
    struct Shown {
        QString title;
        QString body;
        std::vector<Action> actions;
    };

    explicit RecordingNotifications(EventLog& log) : log_(log) {}

    // Whether the server draws buttons for the actions.
    bool offersActions = true;
    std::vector<Shown> shows;
    std::optional<Shown> onScreen;
    int withdrawals = 0;

    void show(const QString& title, const QString& body,
              const std::vector<Action>& actions) override {
        Shown s{title, body, offersActions ? actions : std::vector<Action>{}};
        shows.push_back(s);
        onScreen = s;
        log_.add("notification: show " + title.toStdString());
    }
    void withdraw() override {
        if (onScreen) {
            ++withdrawals;
            log_.add("notification: withdraw");
        }
        onScreen.reset();
    }
    void setOnAction(ActionHandler handler) override { handler_ = std::move(handler); }

    // The user chooses one of the shown notification's buttons; false when
    // there is no such button.
    bool choose(const QString& key) {
        if (!onScreen || !handler_) {
            return false;
        }
        for (const Action& a : onScreen->actions) {
            if (a.key == key) {
                // Left on the screen: servers differ, and the program
                // withdraws it when the rest shows.
                handler_(key);
                return true;
            }
        }
        return false;
    }

  private:
    EventLog& log_;
    ActionHandler handler_;
};

}  // namespace qv::platform

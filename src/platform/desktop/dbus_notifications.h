#pragma once

#include <cstdint>
#include <memory>

#include <QObject>

#include "platform/desktop/notifications.h"

namespace qv::platform {

// The session bus's notification server (org.freedesktop.Notifications).
// Every call is asynchronous: a server that is slow to answer, or started by
// the bus on the first call, never holds up the user-interface thread.
class DBusNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT

  public:
    // appId: the installed desktop entry's name, which servers use for the
    // program's name and icon.
    explicit DBusNotifications(QString appId);
    ~DBusNotifications() override;

    void show(const QString& title, const QString& body,
              const std::vector<Action>& actions) override;
    void withdraw() override;
    void setOnAction(ActionHandler handler) override { onAction_ = std::move(handler); }

  private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

  private:
    struct Request;
    void notify(const Request& request, bool withActions);

    QString appId_;
    ActionHandler onAction_;
    // The server's id of the notification on the screen, 0 for none.
    uint32_t shown_ = 0;
    // Counts the shows: a reply that comes after a later show or a withdrawal
    // belongs to nothing on the screen any more.
    uint64_t generation_ = 0;
    bool connected_ = false;
};

}  // namespace qv::platform

#include "platform/desktop/dbus_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace qv::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Runs `done` with the reply once it comes, on the user-interface thread.
template <typename Done>
void whenAnswered(QObject* owner, const QDBusPendingCall& pending, Done done) {
    auto* watcher = new QDBusPendingCallWatcher(pending, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         done(*w);
                     });
}

}  // namespace

struct DBusNotifications::Request {
    uint64_t generation;
    uint32_t replaces;
    QString title;
    QString body;
    std::vector<Action> actions;
};

DBusNotifications::DBusNotifications(QString appId) : appId_(std::move(appId)) {}

DBusNotifications::~DBusNotifications() {
    // A notification whose buttons would reach nobody does not outlive the program.
    withdraw();
}

void DBusNotifications::show(const QString& title, const QString& body,
                             const std::vector<Action>& actions) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    if (!connected_) {
        // The server's signals come from its own connection, whatever name it has.
        bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        connected_ = true;
    }
    const Request request{++generation_, shown_, title, body, actions};
    if (actions.empty()) {
        notify(request, false);
        return;
    }
    // Asked at each show: the server may have been replaced since the last.
    whenAnswered(this, bus.asyncCall(call(QStringLiteral("GetCapabilities"))),
                 [this, request](QDBusPendingCallWatcher& w) {
                     if (request.generation != generation_) {
                         return;
                     }
                     const QDBusPendingReply<QStringList> reply = w;
                     if (reply.isError()) {
                         // No server to show anything: the blinking has nowhere to go.
                         return;
                     }
                     notify(request, reply.value().contains(QStringLiteral("actions")));
                 });
}

void DBusNotifications::notify(const Request& request, bool withActions) {
    QStringList actions;
    if (withActions) {
        for (const Action& a : request.actions) {
            actions << a.key << a.label;
        }
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), appId_);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    QDBusMessage message = call(QStringLiteral("Notify"));
    // It stays until the rest begins, as the blinking does.
    message << QStringLiteral("Quorvalent") << uint(request.replaces)
            << QStringLiteral("quorvalent") << request.title << request.body << actions << hints
            << int(0);
    whenAnswered(this, QDBusConnection::sessionBus().asyncCall(message),
                 [this, generation = request.generation](QDBusPendingCallWatcher& w) {
                     const QDBusPendingReply<uint> reply = w;
                     if (reply.isError()) {
                         return;
                     }
                     const uint id = reply.value();
                     if (generation == generation_) {
                         shown_ = id;
                     } else if (id != shown_) {
                         // Withdrawn or shown anew while the server was answering.
                         QDBusMessage close = call(QStringLiteral("CloseNotification"));
                         close << id;
                         QDBusConnection::sessionBus().send(close);
                     }
                 });
}

void DBusNotifications::withdraw() {
    ++generation_;
    if (shown_ == 0) {
        return;
    }
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    close << uint(shown_);
    shown_ = 0;
    QDBusConnection::sessionBus().send(close);
}

void DBusNotifications::actionInvoked(uint id, const QString& key) {
    // Every program's notifications send their actions on the same path.
    if (id == 0 || id != shown_ || !onAction_) {
        return;
    }
    onAction_(key);
}

void DBusNotifications::notificationClosed(uint id, uint /*reason*/) {
    if (id == shown_) {
        shown_ = 0;
    }
}

}  // namespace qv::platform

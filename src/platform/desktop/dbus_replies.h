/*
 * Builds the property and error replies for objects that handle their bus messages by hand. The
 * caller passes its interface name and a function that yields its properties; answerProperties()
 * calls that function anew for a query, and falls back on errorFor() for what it does not answer.
 */
#pragma once

// Replies shared by the objects the program puts on the session bus.
#include <functional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

namespace qv::platform {

inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

inline QDBusMessage errorFor(const QDBusMessage& m) {
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                              QStringLiteral("No such method or property: ") + m.member());
}

// A property call on one of the objects: Get and GetAll of its interface.
inline bool answerProperties(const QDBusMessage& m, const QDBusConnection& bus,
                             const QString& interface, const std::function<QVariantMap()>& all) {
    const QVariantList args = m.arguments();
    if (m.member() == QLatin1String("GetAll") && !args.isEmpty()) {
        // Another interface's name gets an empty map here, whereas Get answers it with an error.
        bus.send(m.createReply(
            QVariant::fromValue(args[0].toString() == interface ? all() : QVariantMap())));
        return true;
    }
    if (m.member() == QLatin1String("Get") && args.size() >= 2) {
        const QVariantMap values = all();
        const auto it = values.constFind(args[1].toString());
        if (args[0].toString() != interface || it == values.constEnd()) {
            bus.send(m.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), args[1].toString()));
        } else {
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(*it))));
        }
        return true;
    }
    // Set ends here, as do Get and GetAll with too few arguments.
    bus.send(errorFor(m));
    // True on each path, since a reply has been sent, so a handler can return this result
    // directly.
    return true;
}

}  // namespace qv::platform

/*
 * Decides which of Qt's platforms the program may start on, and words the messages for a user
 * whose choice cannot work. currentPlatformSession gathers the environment and a plugin lookup
 * into a PlatformSession, and choosePlatform turns that into a platform list, a notice and a
 * can-start flag. It reads nothing but the session it is handed, so the same session gives the
 * same choice. noPlatformStartedNotice serves the later case, where Qt tried its list and no
 * display opened. notifyWithoutWindows carries a text to the user over the session bus and needs
 * no window for it.
 */
#include "platform/desktop/platform_choice.h"

#include <algorithm>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QVariantMap>

namespace qv::platform {

namespace {

const QString kX11 = QStringLiteral("xcb");

bool sameKey(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Qt's Wayland platforms ("wayland", "wayland-egl", ...) come in one package.
bool isWayland(const QString& name) {
    return name.startsWith(QStringLiteral("wayland"), Qt::CaseInsensitive);
}

// Gives a piece of a sentence, without a capital or full stop, because choosePlatform sets it into
// the middle of its notices. One name takes the singular; "wayland" and "foo" give: Qt's platform
// plugins for "wayland", "foo" are not installed.
QString missingPluginText(const QStringList& missing) {
    QStringList quoted;
    for (const QString& name : missing) {
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    }
    return (missing.size() == 1 ? QStringLiteral("Qt's platform plugin for %1 is not installed")
                                : QStringLiteral("Qt's platform plugins for %1 are not installed"))
        .arg(quoted.join(QStringLiteral(", ")));
}

// Advice exists only for Wayland names; for others the result is empty and the caller adds
// nothing.
QString whatToInstall(const QStringList& missing) {
    for (const QString& name : missing) {
        if (isWayland(name)) {
            return QStringLiteral(
                "To run on Wayland itself, install the package qt6-wayland (Qt's Wayland "
                "platform plugin).");
        }
    }
    return {};
}

// The folders in which Qt looks for its platform plugins.
QStringList platformPluginFolders() {
    // QT_QPA_PLATFORM_PLUGIN_PATH names the platform folder itself and is taken whole, while
    // QT_PLUGIN_PATH lists plugin roots: "/a:/b" gives /a/platforms and /b/platforms.
    QStringList folders;
    const QByteArray own = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty()) {
        folders << QString::fromLocal8Bit(own);
    }
    const QString pluginPath = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH"));
    for (const QString& dir : pluginPath.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders << dir + QStringLiteral("/platforms");
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

}  // namespace

QStringList platformNames(const QByteArray& value) {
    QStringList names;
    for (const QString& item :
         QString::fromLocal8Bit(value).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Cuts the options at the first colon and trims, so " xcb:foo " becomes "xcb". An item of
        // blanks is dropped, which makes a value such as " ; " count as nothing chosen.
        const QString name = item.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty()) {
            names << name;
        }
    }
    return names;
}

PlatformChoice choosePlatform(const PlatformSession& session) {
    PlatformChoice choice;
    const QStringList names = platformNames(session.requested);
    if (names.isEmpty()) {
        // Nothing chosen (or only blanks): X where there is a display, else
        // Qt's own pick.
        if (session.xDisplay) {
            choice.platforms = kX11.toLatin1();
        }
        return choice;
    }
    // The user's value is kept byte for byte, options included, and xcb is only ever appended:
    // with an X display "wayland" becomes "wayland;xcb", while "XCB;wayland" stays as it is.
    choice.platforms = session.requested;
    const bool listsX11 =
        std::any_of(names.begin(), names.end(), [](const QString& n) { return sameKey(n, kX11); });
    if (session.xDisplay && !listsX11) {
        choice.platforms += ";" + kX11.toLatin1();
    }

    QStringList missing;
    // True once some platform has its plugin and, for xcb, an X display too. Other platforms count
    // by their plugin alone.
    bool startable = false;
    for (const QString& name : names) {
        if (!session.installed(name)) {
            missing << name;
        } else if (!sameKey(name, kX11) || session.xDisplay) {
            startable = true;
        }
    }
    // The xcb appended above is not among the names, so the loop has not counted it.
    if (session.xDisplay && !listsX11 && session.installed(kX11)) {
        startable = true;
    }
    // With no plugin missing, canStart keeps its default of true whatever startable says: "xcb"
    // without a display gets no notice here.
    if (missing.isEmpty()) {
        // Whether a display answers is Qt's to find out.
        return choice;
    }
    choice.canStart = startable;
    const QString install = whatToInstall(missing);
    if (startable) {
        const bool onX11 = session.xDisplay && session.installed(kX11);
        // Both texts go into one arg call, which replaces the markers in a single pass: a "%2"
        // inside a name from the environment is not taken for a marker.
        choice.notice = QStringLiteral("Quorvalent: %1; running on %2 instead.")
                            .arg(missingPluginText(missing),
                                 onX11 ? QStringLiteral("X11 (XWayland in a Wayland session)")
                                       : QStringLiteral("the next platform of QT_QPA_PLATFORM"));
    } else {
        choice.notice =
            QStringLiteral(
                "Quorvalent cannot start: %1, and there is no X display to run on "
                "instead (QT_QPA_PLATFORM is \"%2\").")
                .arg(missingPluginText(missing), QString::fromLocal8Bit(session.requested));
    }
    if (!install.isEmpty()) {
        choice.notice += QLatin1Char(' ') + install;
    }
    if (!startable) {
        choice.notice +=
            QStringLiteral(" Or leave QT_QPA_PLATFORM unset in a session that runs XWayland.");
    }
    return choice;
}

bool platformPluginInstalled(const QString& key) {
    for (const QString& folder : platformPluginFolders()) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
            // Reads the plugin's metadata; the library itself is not loaded.
            const QPluginLoader plugin(dir.filePath(file));
            // Each step gives an empty value where the one before is absent, so a library without
            // Qt's metadata simply has no keys and the search goes on.
            const QJsonArray keys = plugin.metaData()
                                        .value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            for (const auto& k : keys) {
                if (sameKey(k.toString(), key)) {
                    return true;
                }
            }
        }
    }
    return false;
}

PlatformSession currentPlatformSession() {
    PlatformSession session;
    session.requested = qgetenv("QT_QPA_PLATFORM");
    session.xDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    // Stored, not run: the plugin folders are read only when choosePlatform asks about a name, and
    // not at all when the user named no platform.
    session.installed = platformPluginInstalled;
    return session;
}

void notifyWithoutWindows(const QString& summary, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The argument types must match the signature of Notify (susssasa{sv}i), hence the unsigned
    // 0U. That 0 asks for a new notification instead of replacing one, and -1 leaves the display
    // time to the server.
    call << QStringLiteral("Quorvalent") << 0U << QStringLiteral("quorvalent") << summary << body
         << QStringList{} << QVariantMap{} << -1;
    constexpr int kWaitMs = 3000;
    // Blocking needs no running event loop. The reply is dropped: where no server answers, nothing
    // is shown and the caller goes on.
    QDBusConnection::sessionBus().call(call, QDBus::Block, kWaitMs);
}

QString noPlatformStartedNotice(const QByteArray& platforms) {
    QString text = QStringLiteral(
                       "Quorvalent cannot start: none of Qt's platforms \"%1\" could open a "
                       "display.")
                       .arg(QString::fromLocal8Bit(platforms));
    // The first Wayland name decides the advice: "wayland;xcb" ends with the compositor text,
    // which covers X11 as well, and "xcb" alone ends with the general one.
    for (const QString& name : platformNames(platforms)) {
        if (isWayland(name)) {
            text += QStringLiteral(
                " Wayland needs a running compositor (WAYLAND_DISPLAY) and the package "
                "qt6-wayland; X11 needs DISPLAY (XWayland in a Wayland session).");
            return text;
        }
    }
    text += QStringLiteral(" Start it in a desktop session, or leave QT_QPA_PLATFORM unset.");
    return text;
}

}  // namespace qv::platform

#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::platform {

// What the session offers the program before Qt picks its windowing
// platform: the user's QT_QPA_PLATFORM, whether an X display is named, and
// which of Qt's platform plugins are installed.
struct PlatformSession {
    QByteArray requested;   // QT_QPA_PLATFORM as the user set it, empty if unset
    bool xDisplay = false;  // DISPLAY is set
    std::function<bool(const QString& key)> installed;  // a platform plugin for that key exists
};

// The platforms Qt is to try, and what the user is to be told about them.
struct PlatformChoice {
    // The value for QT_QPA_PLATFORM; empty: left as it is (Qt picks).
    QByteArray platforms;
    // Said on the error output before the start; empty: nothing to say.
    QString notice;
    // False where no platform on the list has its plugin: the program
    // cannot open a window and `notice` says what to install.
    bool canStart = true;
};

// The main window's shape, its fixed positions and the XEmbed tray need X11:
// with an X display (XWayland in a Wayland session) the program runs on
// Qt's xcb platform. A platform the user names comes first, with xcb after
// it, so that a platform whose plugin is missing or whose display cannot
// be reached falls back to X rather than ending the program.
PlatformChoice choosePlatform(const PlatformSession& session);

// The names of a QT_QPA_PLATFORM value, in order, without their options
// ("wayland;xcb:foo" gives wayland and xcb).
QStringList platformNames(const QByteArray& value);

// Whether one of Qt's platform plugins, where Qt looks for them, answers
// to the key (Qt compares keys without regard to case).
bool platformPluginInstalled(const QString& key);

// The session as this process sees it.
PlatformSession currentPlatformSession();

// Shows the text as a desktop notification where the session has a
// notification server: the one thing a user may still see when no window
// can be opened. Waits a moment for the server at most.
void notifyWithoutWindows(const QString& summary, const QString& body);

// The text that the user is shown where Qt could start none of the platforms
// (its own message goes before it on the error output).
QString noPlatformStartedNotice(const QByteArray& platforms);

}  // namespace qv::platform

#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "platform/desktop/tray.h"

namespace qv::platform {

// The host the icon goes to when the session offers both: a StatusNotifierItem
// host draws the icon, its tip and its menu itself, while the XEmbed tray of
// such a session is often only a proxy onto it.
TrayHost preferredTrayHost(bool statusNotifierHost, bool xembedTray);

// Follows the notification areas of the session: the StatusNotifierWatcher
// on the session bus (its name's owner, its host registrations) and the X
// selection of the XEmbed system tray. It learns of every change from a bus
// signal or an X event; nothing is polled. The state at construction is
// asked once, so that the first icon goes to the right host.
class TrayHostWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit TrayHostWatch(std::function<void()> changed);
    ~TrayHostWatch() override;
    TrayHostWatch(const TrayHostWatch&) = delete;
    TrayHostWatch& operator=(const TrayHostWatch&) = delete;

    TrayHost host() const { return preferredTrayHost(statusNotifierHost_, xembedTray_); }
    bool statusNotifierHost() const { return statusNotifierHost_; }
    // Asks the watcher at once, waiting for its answer, and reports a change.
    bool statusNotifierHostNow();

  private slots:
    void watcherOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void hostsChanged();

  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void askWatcher();
    void set(bool statusNotifierHost, bool xembedTray);
    // Finds the tray selection's owner and asks for its window's end.
    bool xembedTrayNow();

    std::function<void()> changed_;
    bool statusNotifierHost_ = false;
    bool xembedTray_ = false;
    // On X11: whether the X events are watched, the selection, the MANAGER
    // message's type, the root window and the window of the selection's owner
    // (0: none).
    bool x11_ = false;
    uint32_t trayAtom_ = 0;
    uint32_t managerAtom_ = 0;
    uint32_t root_ = 0;
    uint32_t owner_ = 0;
    // The answer to the latest question to the watcher; older ones are dropped.
    quint64 asked_ = 0;
};

}  // namespace qv::platform

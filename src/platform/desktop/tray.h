#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

namespace qv::platform {

enum class TrayMessage { Add, Modify, Delete };
enum class TrayIcon { None, Normal, Alternate };
// What draws the icons of the session: nothing, an XEmbed system tray (the
// owner of the screen's _NET_SYSTEM_TRAY_S<n> selection) or a
// StatusNotifierItem host (known to org.kde.StatusNotifierWatcher).
enum class TrayHost { None, XEmbed, StatusNotifierItem };

// Mouse messages that arrive with the tray callback.
constexpr int kMouseMove = 512;
constexpr int kLeftButtonUp = 514;
constexpr int kRightButtonUp = 517;

// The record sent with every tray message. The program has one icon, so the
// service needs no icon id, record size or valid-field flags: icon and tip
// are what a Modify carries, and empty otherwise.
struct TrayRecord {
    uint32_t callbackMessage = 32868;  // the message clicks come back with
    TrayIcon icon = TrayIcon::None;
    QString tip;  // at most 63 characters
};

// The icon in the notification area. Clicks come back through the callback
// with the mouse message code.
class TrayService {
  public:
    using Callback = std::function<void(uint32_t message, int mouseMessage)>;
    using HostCallback = std::function<void(TrayHost host)>;
    virtual ~TrayService() = default;
    // Add fails when the icon exists; Modify and Delete fail when it does not.
    virtual bool notify(TrayMessage message, const TrayRecord& record) = 0;
    virtual void setCallback(Callback cb) = 0;
    // The menu that hosts drawing their own menu show for the icon.
    virtual void setMenu(QMenu* menu) = 0;
    // Where the click being reported happened: the point a host gave with
    // it (one that draws no menu of its own asks for the item's menu at a
    // point), else the pointer's position, or nothing where it cannot be read.
    virtual std::optional<QPoint> cursorPos() = 0;
    virtual void setForeground(QWidget* window) = 0;
    // Pops the menu up at a screen position; returns when it has closed.
    virtual void popupMenu(QMenu* menu, QPoint at) = 0;
    // Whether the desktop has a notification area at all: host() != None.
    virtual bool available() const { return host() != TrayHost::None; }
    // The host that shows the icon now. The icon follows the session: it
    // moves to whichever host comes, the StatusNotifierItem host first,
    // with its tip, picture and menu.
    virtual TrayHost host() const = 0;
    // Called from the message loop each time host() has changed.
    virtual void setHostCallback(HostCallback cb) = 0;
};

}  // namespace qv::platform

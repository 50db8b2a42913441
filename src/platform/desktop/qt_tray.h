#pragma once

#include <memory>
#include <optional>

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "platform/desktop/posted_calls.h"
#include "platform/desktop/status_notifier_item.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/tray_host_watch.h"

namespace qv::platform {

// The icon in the desktop's notification area, on whichever host the
// session offers, and again on the next one when the host changes: on a
// StatusNotifierItem host as the program's own item on the session bus
// (StatusNotifierItem), on an XEmbed tray as Qt's icon window docked in it.
// Qt decides once per process between its own StatusNotifierItem and the
// XEmbed window, at its first icon; its icon is made only while no
// StatusNotifierItem host is there, so that it always docks as a window.
// Clicks are passed on as the tray's mouse messages.
class QtTray final : public QObject, public TrayService {
  public:
    QtTray();
    ~QtTray() override;

    bool notify(TrayMessage message, const TrayRecord& record) override;
    void setCallback(Callback cb) override { callback_ = std::move(cb); }
    void setMenu(QMenu* menu) override;
    std::optional<QPoint> cursorPos() override;
    void setForeground(QWidget* window) override;
    void popupMenu(QMenu* menu, QPoint at) override;
    TrayHost host() const override { return host_; }
    void setHostCallback(HostCallback cb) override { hostCallback_ = std::move(cb); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void click(int mouseMessage, std::optional<QPoint> at);
    void hostChanged();
    // Puts the icon on the host there is now, and takes it off the other.
    void follow();
    void showOnXEmbed();

    PostedCalls clicks_;  // receives the posted clicks
    TrayHostWatch watch_;
    StatusNotifierItem item_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QImage normalPicture_;
    QImage alternatePicture_;
    QIcon normal_;
    QIcon alternate_;
    QPointer<QMenu> menu_;
    Callback callback_;
    HostCallback hostCallback_;
    TrayHost host_ = TrayHost::None;
    // The icon as the program last sent it: added, given a picture and a tip.
    bool added_ = false;
    bool pictured_ = false;
    TrayIcon picture_ = TrayIcon::Normal;
    QString tip_;
    // Whether Qt has made an icon (and so chosen the XEmbed window) before.
    bool qtIconMade_ = false;
    // The point a host gave with the click being reported.
    std::optional<QPoint> clickAt_;
};

}  // namespace qv::platform

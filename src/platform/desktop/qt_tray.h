#pragma once

#include <memory>

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include "platform/desktop/tray.h"

namespace qv::platform {

// The icon in the desktop's notification area. Qt serves it either as an
// XEmbed window docked in the tray host, or as a StatusNotifierItem on D-Bus
// whose host draws the menu itself. Clicks are passed on as the tray's mouse
// messages.
class QtTray final : public TrayService {
  public:
    QtTray();
    ~QtTray() override;

    bool notify(TrayMessage message, const TrayRecord& record) override;
    void setCallback(Callback cb) override { callback_ = std::move(cb); }
    void setMenu(QMenu* menu) override;
    std::optional<QPoint> cursorPos() override;
    void setForeground(QWidget* window) override;
    void popupMenu(QMenu* menu, QPoint at) override;
    bool available() const override;

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void attachMenu();

    QObject clicks_;  // receives the posted clicks
    std::unique_ptr<QSystemTrayIcon> icon_;
    QIcon normal_;
    QIcon alternate_;
    QPointer<QMenu> menu_;
    Callback callback_;
    // Whether a notification area was there when the icon was last shown.
    bool shownInArea_ = false;
};

}  // namespace qv::platform

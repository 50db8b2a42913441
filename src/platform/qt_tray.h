#pragma once

#include <memory>

#include <QIcon>
#include <QSystemTrayIcon>

#include "platform/tray.h"

namespace qv::platform {

// The icon in the desktop's notification area (StatusNotifierItem or XEmbed,
// as Qt finds). Clicks are passed on as the tray's mouse messages.
class QtTray final : public TrayService {
public:
    QtTray();
    ~QtTray() override;

    bool notify(TrayMessage message, const TrayRecord& record) override;
    void setCallback(Callback cb) override { callback_ = std::move(cb); }
    void setMenu(QMenu* menu) override { menu_ = menu; }
    std::optional<QPoint> cursorPos() override;
    void setForeground(QWidget* window) override;
    void popupMenu(QMenu* menu, QPoint at) override;
    bool available() const override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> icon_;
    QIcon normal_;
    QIcon alternate_;
    QMenu* menu_ = nullptr;
    Callback callback_;
};

}  // namespace qv::platform

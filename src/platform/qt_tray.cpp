/*
 * Drives a desktop tray icon through add, modify and delete messages, and turns clicks on it into
 * mouse messages for the callback. The icon object exists only between Add and Delete, and its
 * presence is the state that notify() checks: a message that does not fit it returns false and
 * changes nothing.
 */
#include "platform/qt_tray.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

namespace qv::platform {

QtTray::QtTray()
    : normal_(QStringLiteral(":/icons/tray_normal.png")),
      alternate_(QStringLiteral(":/icons/tray_alternate.png")) {}

QtTray::~QtTray() = default;

bool QtTray::notify(TrayMessage message, const TrayRecord& record) {
    switch (message) {
        case TrayMessage::Add:
            if (icon_) {
                return false;
            }
            icon_ = std::make_unique<QSystemTrayIcon>();
            // The connection needs no undoing: it ends when the icon, which this object owns, is
            // destroyed.
            QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                             [this](QSystemTrayIcon::ActivationReason r) { activated(r); });
            // The icon appears once it has a picture (the Modify that follows).
            return true;
        case TrayMessage::Modify:
            if (!icon_) {
                return false;
            }
            // Picture and tip are both set from the record each time, so a caller changing one
            // must supply the other too.
            icon_->setIcon(record.icon == TrayIcon::Alternate ? alternate_ : normal_);
            icon_->setToolTip(record.tip);
            icon_->show();
            return true;
        case TrayMessage::Delete:
            if (!icon_) {
                return false;
            }
            icon_->hide();
            icon_.reset();
            return true;
    }
    return false;
}

void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
    if (!callback_) {
        return;
    }
    // The number passed on is the default one of TrayRecord. Activations other than a plain click
    // or a context request, such as a double click, are not reported.
    const uint32_t message = TrayRecord{}.callbackMessage;
    if (reason == QSystemTrayIcon::Trigger) {
        callback_(message, kLeftButtonUp);
    } else if (reason == QSystemTrayIcon::Context) {
        callback_(message, kRightButtonUp);
    }
}

std::optional<QPoint> QtTray::cursorPos() {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        return std::nullopt;  // the position is not ours to read there
    }
    return QCursor::pos();
}

void QtTray::setForeground(QWidget* window) {
    if (window != nullptr) {
        window->activateWindow();
    }
}

void QtTray::popupMenu(QMenu* menu, QPoint at) {
    if (menu != nullptr) {
        // Blocks in a nested event loop until the menu closes.
        menu->exec(at);
    }
}

bool QtTray::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace qv::platform

#include "platform/desktop/qt_tray.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace qv::platform {

namespace {

// The tray's picture, drawn as Qt draws a plain pixmap icon (shrunk, never
// grown, to the icon's place, then drawn into it), with its one shrunk copy
// kept here. Qt's own pixmap icon keeps it in the shared pixmap cache, whose
// tidying timer would wake the program half a minute after every first
// paint, with nothing to do.
class TrayPictureEngine final : public QIconEngine {
  public:
    explicit TrayPictureEngine(QPixmap picture) : picture_(std::move(picture)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, fitted((QSizeF(rect.size()) * ratio).toSize()));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return fitted(size); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return fittedSize(size);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {picture_.size()}; }
    QString key() const override { return QStringLiteral("qv.tray"); }
    QIconEngine* clone() const override { return new TrayPictureEngine(picture_); }

  private:
    QSize fittedSize(const QSize& room) const {
        QSize size = picture_.size();
        if (size.width() > room.width() || size.height() > room.height()) {
            size.scale(room, Qt::KeepAspectRatio);
        }
        return size;
    }
    QPixmap fitted(const QSize& room) {
        const QSize size = fittedSize(room);
        if (size == picture_.size() || size.isEmpty()) {
            return picture_;
        }
        if (shrunk_.size() != size) {
            shrunk_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return shrunk_;
    }

    QPixmap picture_;
    QPixmap shrunk_;
};

// Read as PNG only, so that Qt's own reader takes it without probing (and
// loading) every image format plugin first.
QIcon pngIcon(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(new TrayPictureEngine(QPixmap::fromImage(reader.read())));
}

}  // namespace

QtTray::QtTray()
    : normal_(pngIcon(QStringLiteral(":/icons/tray_normal.png"))),
      alternate_(pngIcon(QStringLiteral(":/icons/tray_alternate.png"))) {}

QtTray::~QtTray() = default;

bool QtTray::notify(TrayMessage message, const TrayRecord& record) {
    switch (message) {
        case TrayMessage::Add:
            if (icon_) {
                // An icon shown while there was no notification area was
                // never placed; one that has come since takes it now.
                if (!shownInArea_ && available()) {
                    icon_->hide();
                }
                return false;
            }
            icon_ = std::make_unique<QSystemTrayIcon>();
            // Clicks come as posted messages, delivered to an object that
            // outlives the icon: the handler may pop up the menu and, from
            // it, remove the icon, which must not happen inside the icon's
            // own mouse event.
            QObject::connect(
                icon_.get(), &QSystemTrayIcon::activated, &clicks_,
                [this](QSystemTrayIcon::ActivationReason r) { activated(r); },
                Qt::QueuedConnection);
            // The icon appears once it has a picture (the Modify that follows).
            return true;
        case TrayMessage::Modify:
            if (!icon_) {
                return false;
            }
            icon_->setIcon(record.icon == TrayIcon::Alternate ? alternate_ : normal_);
            icon_->setToolTip(record.tip);
            if (!icon_->isVisible()) {
                shownInArea_ = available();
                icon_->show();
                attachMenu();
            }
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

void QtTray::setMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_ && icon_->isVisible()) {
        attachMenu();
    }
}

void QtTray::attachMenu() {
    // A docked XEmbed icon has a place on the screen, and there Qt pops the
    // icon's menu up by itself on a right press before it reports the click:
    // the program pops its menu from the click, so the icon carries none.
    // A StatusNotifierItem has no geometry; its host draws the menu it
    // carries and never reports a right click.
    const bool xembedDocked = icon_->geometry().isValid();
    icon_->setContextMenu(xembedDocked ? nullptr : menu_.data());
}

void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
    if (!callback_) {
        return;
    }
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
    if (menu != nullptr && !menu->isVisible()) {
        menu->exec(at);
    }
}

bool QtTray::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace qv::platform

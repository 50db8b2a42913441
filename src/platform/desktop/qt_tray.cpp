#include "platform/desktop/qt_tray.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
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
QImage pngImage(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon trayIcon(const QImage& picture) {
    return QIcon(new TrayPictureEngine(QPixmap::fromImage(picture)));
}

}  // namespace

QtTray::QtTray()
    : watch_([this] { hostChanged(); }),
      item_([this](StatusNotifierItem::Click c, std::optional<QPoint> at) {
          click(c == StatusNotifierItem::Click::Right ? kRightButtonUp : kLeftButtonUp, at);
      }),
      normalPicture_(pngImage(QStringLiteral(":/icons/tray_normal.png"))),
      alternatePicture_(pngImage(QStringLiteral(":/icons/tray_alternate.png"))),
      normal_(trayIcon(normalPicture_)),
      alternate_(trayIcon(alternatePicture_)),
      host_(watch_.host()) {
    item_.setPicture(normalPicture_);
}

QtTray::~QtTray() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool QtTray::notify(TrayMessage message, const TrayRecord& record) {
    switch (message) {
        case TrayMessage::Add:
            if (added_) {
                return false;
            }
            added_ = true;
            // The icon appears once it has a picture (the Modify that follows).
            return true;
        case TrayMessage::Modify:
            if (!added_) {
                return false;
            }
            pictured_ = true;
            picture_ = record.icon == TrayIcon::Alternate ? TrayIcon::Alternate : TrayIcon::Normal;
            tip_ = record.tip;
            follow();
            return true;
        case TrayMessage::Delete:
            if (!added_) {
                return false;
            }
            added_ = false;
            pictured_ = false;
            follow();
            return true;
    }
    return false;
}

void QtTray::hostChanged() {
    const TrayHost now = watch_.host();
    if (now == host_) {
        return;
    }
    host_ = now;
    follow();
    if (hostCallback_) {
        hostCallback_(host_);
    }
}

void QtTray::follow() {
    const bool wanted = added_ && pictured_;
    // While a StatusNotifierItem host is there, the program's own item
    // shows the icon. Else Qt's window shows it on an XEmbed tray, and
    // waits for the next one when the tray goes, docking by itself.
    if (wanted && watch_.statusNotifierHost()) {
        item_.setPicture(picture_ == TrayIcon::Alternate ? alternatePicture_ : normalPicture_);
        item_.setTip(tip_);
        item_.setMenu(menu_);
        if (icon_) {
            icon_->hide();
            icon_.reset();
        }
        // Again for a host that has just come: a new watcher knows no items.
        item_.show();
        return;
    }
    item_.hide();
    // Qt's first icon fixes its choice of protocol for the whole run, by
    // whether a StatusNotifierItem host is there at that moment: the first
    // one is made only once an XEmbed tray has come, so that the choice is
    // the window.
    if (!wanted || (host_ == TrayHost::None && !qtIconMade_)) {
        if (icon_) {
            icon_->hide();
            icon_.reset();
        }
        return;
    }
    showOnXEmbed();
}

void QtTray::showOnXEmbed() {
    if (!icon_) {
        if (!qtIconMade_) {
            // Qt asks the watcher the same question as it makes its first
            // icon: asked here just before, a host that has come meanwhile
            // (a panel that offers both, starting) takes the icon instead.
            if (watch_.statusNotifierHostNow()) {
                return;  // the change has put the icon on the item
            }
        }
        icon_ = std::make_unique<QSystemTrayIcon>();
        qtIconMade_ = true;
        // Clicks come as posted messages, delivered to an object that
        // outlives the icon: the handler may pop up the menu and, from
        // it, remove the icon, which must not happen inside the icon's
        // own mouse event.
        QObject::connect(
            icon_.get(), &QSystemTrayIcon::activated, &clicks_,
            [this](QSystemTrayIcon::ActivationReason r) { activated(r); }, Qt::QueuedConnection);
        // The docked window reports a second right press soon after the
        // first as a double click, and Qt drops it: it is a click too.
        QCoreApplication::instance()->installEventFilter(this);
    }
    icon_->setIcon(picture_ == TrayIcon::Alternate ? alternate_ : normal_);
    icon_->setToolTip(tip_);
    if (!icon_->isVisible()) {
        // A docked XEmbed icon has a place on the screen, and there Qt
        // pops the icon's menu up by itself on a right press before it
        // reports the click: the program pops its menu from the click, so
        // the icon carries none.
        icon_->setContextMenu(nullptr);
        icon_->show();
    }
}

bool QtTray::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && icon_ && watched->isWidgetType() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        watched->objectName() == QLatin1String("QSystemTrayIconSys")) {
        clicks_.post([this] { activated(QSystemTrayIcon::Context); });
    }
    return false;
}

void QtTray::setMenu(QMenu* menu) {
    menu_ = menu;
    item_.setMenu(menu);
}

void QtTray::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) {
        click(kLeftButtonUp, std::nullopt);
    } else if (reason == QSystemTrayIcon::Context) {
        click(kRightButtonUp, std::nullopt);
    }
}

void QtTray::click(int mouseMessage, std::optional<QPoint> at) {
    if (!callback_) {
        return;
    }
    const std::optional<QPoint> outer = std::exchange(clickAt_, at);
    callback_(TrayRecord{}.callbackMessage, mouseMessage);
    clickAt_ = outer;
}

std::optional<QPoint> QtTray::cursorPos() {
    if (clickAt_) {
        return clickAt_;
    }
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

}  // namespace qv::platform

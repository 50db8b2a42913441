/*
 * Offers the program's tray icon on the session bus as a StatusNotifierItem, whose picture, tip
 * and menu path a host reads as properties and to which it sends clicks. StatusNotifierItem holds
 * the state, and ItemObject answers the bus from it, so a change needs only a signal that makes
 * the host ask again. show registers the objects and the bus name and then announces the item;
 * hide takes them back, and until the next show neither signals nor clicks get through. Clicks and
 * menu changes are posted, so that they run after the bus call or menu event that brought them.
 */
#include "platform/desktop/status_notifier_item.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QMenu>
#include <QtEndian>

#include "platform/desktop/dbus_menu.h"
#include "platform/desktop/dbus_replies.h"

namespace qv::platform {

// The types of the bus's structures.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;  // ARGB32, each pixel in network byte order
};
// Goes out as (sa(iiay)ss). The item fills only the title, with its tip, and leaves the rest
// empty.
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> pixmaps;
    QString title;
    QString text;
};

}  // namespace qv::platform

// The macro has to stand outside any namespace, so qv::platform is closed before it and opened
// again after.
Q_DECLARE_METATYPE(qv::platform::SniPixmap)
Q_DECLARE_METATYPE(qv::platform::SniToolTip)

namespace qv::platform {

// The order of the members makes the signature (iiay) that the introspection text promises;
// changing one means changing the other.
QDBusArgument& operator<<(QDBusArgument& a, const SniPixmap& p) {
    a.beginStructure();
    a << p.width << p.height << p.argb;
    a.endStructure();
    return a;
}
// qDBusRegisterMetaType needs a reading operator beside the writing one, even for types that are
// only sent here.
const QDBusArgument& operator>>(const QDBusArgument& a, SniPixmap& p) {
    a.beginStructure();
    a >> p.width >> p.height >> p.argb;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const SniToolTip& t) {
    a.beginStructure();
    a << t.iconName << t.pixmaps << t.title << t.text;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, SniToolTip& t) {
    a.beginStructure();
    a >> t.iconName >> t.pixmaps >> t.title >> t.text;
    a.endStructure();
    return a;
}

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

// QtDBus cannot put these structures in a message before they are registered. The static runs the
// registration once, however many items are made.
void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<QList<SniPixmap>>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    (void)done;
}

// The picture in the sizes hosts ask for most, the smallest first.
QList<SniPixmap> pixmapsOf(const QImage& picture) {
    QList<SniPixmap> out;
    if (picture.isNull()) {
        return out;
    }
    for (int side : {16, 22, 32, 48}) {
        QImage image =
            (picture.width() == side && picture.height() == side)
                ? picture
                : picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Plain ARGB32, not premultiplied: the bus wants straight colour values, and premultiplied
        // ones would show half-transparent edges too dark.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Takes the scaled image's own size, not side, since the aspect ratio is kept: a 64x32
        // picture gives 16x8 for side 16, and so 16 * 8 * 4 = 512 bytes.
        SniPixmap p{image.width(), image.height(), {}};
        p.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* to = reinterpret_cast<uint32_t*>(p.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            // Each pixel is one 32-bit number in the machine's byte order. Written big-endian,
            // 0xFF102030 becomes the bytes FF 10 20 30, alpha first, on any processor.
            for (int x = 0; x < image.width(); ++x) {
                *to++ = qToBigEndian(row[x]);
            }
        }
        out << p;
    }
    return out;
}

}  // namespace

// Serves the item's path on the bus, telling calls apart by hand in handleMessage. The
// StatusNotifierItem owns this object, so the reference held here stays valid for its whole life.
class ItemObject final : public QDBusVirtualObject {
  public:
    explicit ItemObject(StatusNotifierItem& item) : item_(item) {}

    // Written by hand and checked by nothing: names and types here must be kept in step with
    // properties() and handleMessage.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierItem\">"
            "<property name=\"Category\" type=\"s\" access=\"read\"/>"
            "<property name=\"Id\" type=\"s\" access=\"read\"/>"
            "<property name=\"Title\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
            "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
            "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
            "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
            "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
            "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
            "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/>"
            "<signal name=\"NewAttentionIcon\"/><signal name=\"NewOverlayIcon\"/>"
            "<signal name=\"NewToolTip\"/>"
            "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
            "</interface>");
    }

    // Returning true tells QtDBus that the message has been dealt with, so each path that does so
    // after the properties branch must have sent an answer itself.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.interface() == kPropertiesInterface) {
            return answerProperties(m, bus, kItemInterface, [this] { return properties(); });
        }
        // From here the member name alone decides, as D-Bus lets a caller leave the interface out.
        const QString& name = m.member();
        const QVariantList args = m.arguments();
        // Activate(100, 20) becomes a left click at that point. With fewer than two arguments the
        // click carries no point, and the receiver has to find a position by itself.
        const bool point = args.size() >= 2;
        const QPoint at = point ? QPoint(args[0].toInt(), args[1].toInt()) : QPoint();
        if (name == QLatin1String("ContextMenu") || name == QLatin1String("Activate")) {
            bus.send(m.createReply());
            const auto click = name == QLatin1String("ContextMenu")
                                   ? StatusNotifierItem::Click::Right
                                   : StatusNotifierItem::Click::Left;
            // Answered first: the menu runs a loop of its own, and the host
            // waits for the answer.
            item_.post([item = &item_, click, at, point] {
                item->clicked(click, point ? std::optional<QPoint>(at) : std::nullopt);
            });
            return true;
        }
        // Calls that hosts may make but that do nothing here; an empty reply spares the host an
        // error.
        if (name == QLatin1String("SecondaryActivate") || name == QLatin1String("Scroll") ||
            name == QLatin1String("ProvideXdgActivationToken")) {
            bus.send(m.createReply());
            return true;
        }
        bus.send(errorFor(m));
        return true;
    }

  private:
    QVariantMap properties() const {
        const QString title = QCoreApplication::applicationName();
        // A typed empty list, so that the unused pixmap properties still go out with the signature
        // a(iiay).
        const QList<SniPixmap> none;
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), title.toLower()},
            {QStringLiteral("Title"), title},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconName"), QString()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps())},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(none)},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(none)},
            {QStringLiteral("AttentionMovieName"), QString()},
            {QStringLiteral("ToolTip"),
             QVariant::fromValue(SniToolTip{QString(), {}, item_.tip(), QString()})},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(kMenuObjectPath))},
        };
    }
    // The two pictures of the blink are asked for again and again: each is
    // converted once.
    QList<SniPixmap> pixmaps() const {
        // The cache key stays the same among copies that share their pixels, so pictures are told
        // apart without comparing pixels.
        const QImage& picture = item_.picture();
        for (const auto& [key, list] : converted_) {
            if (key == picture.cacheKey()) {
                return list;
            }
        }
        // Two entries are enough for the blink. A third picture pushes out the one converted
        // first: A, B and then C leaves B and C.
        if (converted_.size() >= 2) {
            converted_.erase(converted_.begin());
        }
        converted_.emplace_back(picture.cacheKey(), pixmapsOf(picture));
        return converted_.back().second;
    }

    StatusNotifierItem& item_;
    // Mutable because the const reading of the properties fills it; the oldest entry stands first.
    mutable std::vector<std::pair<qint64, QList<SniPixmap>>> converted_;
};

// Nothing reaches the bus until show. The process id keeps the name unique among running programs:
// process 4321 gets org.kde.StatusNotifierItem-4321-100.
StatusNotifierItem::StatusNotifierItem(ClickCallback clicks)
    : clicks_(std::move(clicks)),
      // Qt names its own items -1, -2, ...: this one keeps apart from them.
      service_(QStringLiteral("org.kde.StatusNotifierItem-%1-100")
                   .arg(QCoreApplication::applicationPid())),
      item_(std::make_unique<ItemObject>(*this)),
      menuObject_(std::make_unique<MenuObject>(*this)) {
    registerTypes();
    registerMenuTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    // Takes the objects off the bus while they and the item still exist; the members that own them
    // are destroyed only after this.
    hide();
}

void StatusNotifierItem::show() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // shown_ stays false here, so a later show tries the registration again.
    if (!bus.isConnected()) {
        return;
    }
    // Registered once per showing, while the announcement below goes out at every call, as a new
    // watcher knows no items. The objects come before the name and the announcement, because a
    // host may read the properties as soon as it hears of the item.
    if (!shown_) {
        bus.registerVirtualObject(kItemPath, item_.get());
        bus.registerVirtualObject(kMenuObjectPath, menuObject_.get());
        bus.registerService(service_);
        shown_ = true;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                    QStringLiteral("/StatusNotifierWatcher"),
                                                    QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                    QStringLiteral("RegisterStatusNotifierItem"));
    // The watcher is told only the bus name, so the item has to be at the path that hosts assume,
    // kItemPath.
    m << service_;
    // Not waited for, so a slow or absent watcher does not hold up the user interface.
    bus.asyncCall(m);
}

// The watcher has no call for removing an item: it notices that the bus name is gone. Picture, tip
// and menu are kept, so the next show offers them again.
void StatusNotifierItem::hide() {
    if (!shown_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service_);
    bus.unregisterObject(kItemPath);
    bus.unregisterObject(kMenuObjectPath);
    shown_ = false;
}

void StatusNotifierItem::setPicture(const QImage& picture) {
    // Compares identity, not pixels: the same picture loaded a second time counts as new and is
    // announced again.
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    if (shown_) {
        // The signal carries no picture; it makes the host read IconPixmap anew. Before show none
        // is needed, since a host reads the properties when it learns of the item.
        emitSignal(kItemPath, kItemInterface, QStringLiteral("NewIcon"));
    }
}

void StatusNotifierItem::setTip(const QString& tip) {
    if (tip == tip_) {
        return;
    }
    tip_ = tip;
    if (shown_) {
        emitSignal(kItemPath, kItemInterface, QStringLiteral("NewToolTip"));
    }
}

// The event filter moves from the old menu to the new one, so only the current menu's changes are
// followed. Null is allowed and also counts as a change that the host must hear of.
void StatusNotifierItem::setMenu(QMenu* menu) {
    if (menu_ == menu) {
        return;
    }
    if (menu_) {
        menu_->removeEventFilter(this);
    }
    menu_ = menu;
    if (menu_) {
        menu_->installEventFilter(this);
    }
    menuChanged();
}

bool StatusNotifierItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_ &&
        (event->type() == QEvent::ActionChanged || event->type() == QEvent::ActionAdded ||
         event->type() == QEvent::ActionRemoved)) {
        menuChanged();
    }
    // Only listens: the menu still has to handle the event itself.
    return false;
}

void StatusNotifierItem::menuChanged() {
    // A caption set changes every item at once: the host hears of it once.
    if (menuChangePosted_) {
        return;
    }
    menuChangePosted_ = true;
    post([this] {
        // Cleared before the rest, so that a change made from now on posts a call of its own. Ten
        // captions set in one go before this runs give one signal.
        menuChangePosted_ = false;
        // Raised even while hidden, so that the number moves with every announced or unannounced
        // change of layout.
        ++menuObject_->revision;
        if (shown_) {
            // The 0 is the id of the menu's root, which tells the host to fetch the whole layout
            // again.
            emitSignal(kMenuObjectPath, kMenuObjectInterface, QStringLiteral("LayoutUpdated"),
                       {menuObject_->revision, 0});
        }
    });
}

// Runs from a posted call, so hide may have come between the host's click and this point: such a
// click is dropped.
void StatusNotifierItem::clicked(Click click, std::optional<QPoint> at) {
    if (shown_ && clicks_) {
        clicks_(click, at);
    }
}

void StatusNotifierItem::emitSignal(const QString& path, const QString& interface,
                                    const QString& name, const QVariantList& arguments) {
    QDBusMessage m = QDBusMessage::createSignal(path, interface, name);
    m.setArguments(arguments);
    QDBusConnection::sessionBus().send(m);
}

}  // namespace qv::platform

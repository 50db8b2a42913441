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

namespace qv::platform {

// The types of the bus's structures.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;  // ARGB32, each pixel in network byte order
};
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> pixmaps;
    QString title;
    QString text;
};
struct MenuLayout {
    int id = 0;
    QVariantMap properties;
    QVariantList children;  // each a MenuLayout in a variant
};
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

}  // namespace qv::platform

Q_DECLARE_METATYPE(qv::platform::SniPixmap)
Q_DECLARE_METATYPE(qv::platform::SniToolTip)
Q_DECLARE_METATYPE(qv::platform::MenuLayout)
Q_DECLARE_METATYPE(qv::platform::MenuItemProperties)

namespace qv::platform {

QDBusArgument& operator<<(QDBusArgument& a, const SniPixmap& p) {
    a.beginStructure();
    a << p.width << p.height << p.argb;
    a.endStructure();
    return a;
}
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
QDBusArgument& operator<<(QDBusArgument& a, const MenuLayout& l) {
    a.beginStructure();
    a << l.id << l.properties << l.children;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, MenuLayout& l) {
    a.beginStructure();
    a >> l.id >> l.properties >> l.children;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const MenuItemProperties& p) {
    a.beginStructure();
    a << p.id << p.properties;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, MenuItemProperties& p) {
    a.beginStructure();
    a >> p.id >> p.properties;
    a.endStructure();
    return a;
}

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<QList<SniPixmap>>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<QList<MenuItemProperties>>();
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
        image = image.convertToFormat(QImage::Format_ARGB32);
        SniPixmap p{image.width(), image.height(), {}};
        p.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* to = reinterpret_cast<uint32_t*>(p.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                *to++ = qToBigEndian(row[x]);
            }
        }
        out << p;
    }
    return out;
}

// The menu's caption in the bus's form: '_' marks the access key.
QString busLabel(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += c;
                ++i;
            } else {
                out += QLatin1Char('_');
            }
        } else if (c == QLatin1Char('_')) {
            out += QStringLiteral("__");
        } else {
            out += c;
        }
    }
    return out;
}

QDBusMessage errorFor(const QDBusMessage& m) {
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                              QStringLiteral("No such method or property: ") + m.member());
}

// A property call on one of the objects: Get and GetAll of its interface.
bool answerProperties(const QDBusMessage& m, const QDBusConnection& bus, const QString& interface,
                      const std::function<QVariantMap()>& all) {
    const QVariantList args = m.arguments();
    if (m.member() == QLatin1String("GetAll") && !args.isEmpty()) {
        bus.send(m.createReply(
            QVariant::fromValue(args[0].toString() == interface ? all() : QVariantMap())));
        return true;
    }
    if (m.member() == QLatin1String("Get") && args.size() >= 2) {
        const QVariantMap values = all();
        const auto it = values.constFind(args[1].toString());
        if (args[0].toString() != interface || it == values.constEnd()) {
            bus.send(m.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), args[1].toString()));
        } else {
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(*it))));
        }
        return true;
    }
    bus.send(errorFor(m));
    return true;
}

}  // namespace

class ItemObject final : public QDBusVirtualObject {
  public:
    explicit ItemObject(StatusNotifierItem& item) : item_(item) {}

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

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.interface() == kProperties) {
            return answerProperties(m, bus, kItemInterface, [this] { return properties(); });
        }
        const QString& name = m.member();
        const QVariantList args = m.arguments();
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
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(kMenuPath))},
        };
    }
    // The two pictures of the blink are asked for again and again: each is
    // converted once.
    QList<SniPixmap> pixmaps() const {
        const QImage& picture = item_.picture();
        for (const auto& [key, list] : converted_) {
            if (key == picture.cacheKey()) {
                return list;
            }
        }
        if (converted_.size() >= 2) {
            converted_.erase(converted_.begin());
        }
        converted_.emplace_back(picture.cacheKey(), pixmapsOf(picture));
        return converted_.back().second;
    }

    StatusNotifierItem& item_;
    mutable std::vector<std::pair<qint64, QList<SniPixmap>>> converted_;
};

class MenuObject final : public QDBusVirtualObject {
  public:
    explicit MenuObject(StatusNotifierItem& item) : item_(item) {}

    uint revision = 1;

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"com.canonical.dbusmenu\">"
            "<property name=\"Version\" type=\"u\" access=\"read\"/>"
            "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
            "<method name=\"GetLayout\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"i\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/><arg type=\"(ia{sv}av)\" direction=\"out\"/>"
            "</method>"
            "<method name=\"GetGroupProperties\"><arg type=\"ai\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a(ia{sv})\" direction=\"out\"/>"
            "</method>"
            "<method name=\"GetProperty\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
            "<method name=\"Event\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"in\"/></method>"
            "<method name=\"EventGroup\"><arg type=\"a(isvu)\" direction=\"in\"/>"
            "<arg type=\"ai\" direction=\"out\"/></method>"
            "<method name=\"AboutToShow\"><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"b\" direction=\"out\"/></method>"
            "<method name=\"AboutToShowGroup\"><arg type=\"ai\" direction=\"in\"/>"
            "<arg type=\"ai\" direction=\"out\"/><arg type=\"ai\" direction=\"out\"/></method>"
            "<signal name=\"ItemsPropertiesUpdated\"><arg type=\"a(ia{sv})\"/>"
            "<arg type=\"a(ias)\"/></signal>"
            "<signal name=\"LayoutUpdated\"><arg type=\"u\"/><arg type=\"i\"/></signal>"
            "<signal name=\"ItemActivationRequested\"><arg type=\"i\"/><arg type=\"u\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        const QVariantList args = m.arguments();
        if (m.interface() == kProperties) {
            return answerProperties(m, bus, kMenuInterface, [] {
                return QVariantMap{{QStringLiteral("Version"), 3U},
                                   {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                                   {QStringLiteral("Status"), QStringLiteral("normal")},
                                   {QStringLiteral("IconThemePath"), QStringList()}};
            });
        }
        const QString& name = m.member();
        if (name == QLatin1String("GetLayout")) {
            MenuLayout root{
                0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}};
            const int parent = args.isEmpty() ? 0 : args[0].toInt();
            if (parent == 0) {
                for (const MenuItemProperties& p : items()) {
                    root.children << QVariant::fromValue(MenuLayout{p.id, p.properties, {}});
                }
            }
            bus.send(m.createReply({revision, QVariant::fromValue(root)}));
            return true;
        }
        if (name == QLatin1String("GetGroupProperties")) {
            QList<int> ids;
            if (!args.isEmpty()) {
                ids = qdbus_cast<QList<int>>(args[0]);
            }
            QList<MenuItemProperties> out;
            for (const MenuItemProperties& p : items()) {
                if (ids.isEmpty() || ids.contains(p.id)) {
                    out << p;
                }
            }
            bus.send(m.createReply(QVariant::fromValue(out)));
            return true;
        }
        if (name == QLatin1String("GetProperty") && args.size() >= 2) {
            for (const MenuItemProperties& p : items()) {
                if (p.id == args[0].toInt() && p.properties.contains(args[1].toString())) {
                    bus.send(m.createReply(
                        QVariant::fromValue(QDBusVariant(p.properties.value(args[1].toString())))));
                    return true;
                }
            }
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                        QStringLiteral("No such item or property")));
            return true;
        }
        if (name == QLatin1String("Event") && args.size() >= 2) {
            bus.send(m.createReply());
            event(args[0].toInt(), args[1].toString());
            return true;
        }
        if (name == QLatin1String("EventGroup") && !args.isEmpty()) {
            const auto arg = qvariant_cast<QDBusArgument>(args[0]);
            QList<int> missing;
            arg.beginArray();
            while (!arg.atEnd()) {
                int id = 0;
                QString type;
                QDBusVariant data;
                uint time = 0;
                arg.beginStructure();
                arg >> id >> type >> data >> time;
                arg.endStructure();
                if (!event(id, type)) {
                    missing << id;
                }
            }
            arg.endArray();
            bus.send(m.createReply(QVariant::fromValue(missing)));
            return true;
        }
        if (name == QLatin1String("AboutToShow")) {
            bus.send(m.createReply(false));
            return true;
        }
        if (name == QLatin1String("AboutToShowGroup")) {
            bus.send(m.createReply(
                {QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())}));
            return true;
        }
        bus.send(errorFor(m));
        return true;
    }

  private:
    // The menu's items, numbered from 1 in their order.
    QList<MenuItemProperties> items() const {
        QList<MenuItemProperties> out;
        QMenu* menu = item_.menu();
        if (menu == nullptr) {
            return out;
        }
        const QList<QAction*> actions = menu->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction* a = actions[i];
            QVariantMap p;
            if (a->isSeparator()) {
                p.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                p.insert(QStringLiteral("label"), busLabel(a->text()));
                p.insert(QStringLiteral("enabled"), a->isEnabled());
            }
            p.insert(QStringLiteral("visible"), a->isVisible());
            out << MenuItemProperties{static_cast<int>(i) + 1, p};
        }
        return out;
    }
    // The host's click on an item runs it from the message loop, after the
    // answer: what it opens runs a loop of its own.
    bool event(int id, const QString& type) {
        QMenu* menu = item_.menu();
        const QList<QAction*> actions = menu != nullptr ? menu->actions() : QList<QAction*>();
        if (id < 1 || id > actions.size()) {
            return false;
        }
        if (type == QLatin1String("clicked")) {
            QPointer<QAction> action = actions[id - 1];
            item_.post([action] {
                if (action && action->isEnabled()) {
                    action->trigger();
                }
            });
        }
        return true;
    }

    StatusNotifierItem& item_;
};

StatusNotifierItem::StatusNotifierItem(ClickCallback clicks)
    : clicks_(std::move(clicks)),
      // Qt names its own items -1, -2, ...: this one keeps apart from them.
      service_(QStringLiteral("org.kde.StatusNotifierItem-%1-100")
                   .arg(QCoreApplication::applicationPid())),
      item_(std::make_unique<ItemObject>(*this)),
      menuObject_(std::make_unique<MenuObject>(*this)) {
    registerTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    hide();
}

void StatusNotifierItem::show() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    if (!shown_) {
        bus.registerVirtualObject(kItemPath, item_.get());
        bus.registerVirtualObject(kMenuPath, menuObject_.get());
        bus.registerService(service_);
        shown_ = true;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                    QStringLiteral("/StatusNotifierWatcher"),
                                                    QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                    QStringLiteral("RegisterStatusNotifierItem"));
    m << service_;
    bus.asyncCall(m);
}

void StatusNotifierItem::hide() {
    if (!shown_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service_);
    bus.unregisterObject(kItemPath);
    bus.unregisterObject(kMenuPath);
    shown_ = false;
}

void StatusNotifierItem::setPicture(const QImage& picture) {
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    if (shown_) {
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
    return false;
}

void StatusNotifierItem::menuChanged() {
    // A caption set changes every item at once: the host hears of it once.
    if (menuChangePosted_) {
        return;
    }
    menuChangePosted_ = true;
    post([this] {
        menuChangePosted_ = false;
        ++menuObject_->revision;
        if (shown_) {
            emitSignal(kMenuPath, kMenuInterface, QStringLiteral("LayoutUpdated"),
                       {menuObject_->revision, 0});
        }
    });
}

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

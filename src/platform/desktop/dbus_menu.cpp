/*
 * Turns the item's QMenu into answers to com.canonical.dbusmenu calls, and clicks reported over
 * the bus into triggered actions. handleMessage() picks a branch by interface and member name; the
 * layout and property queries rebuild their data from the live menu through items(), while clicks
 * go to event(). An item's id is its position among the menu's actions plus one, so items() and
 * event() have to count alike. registerMenuTypes() has to run before a reply carries one of the
 * structures, because QtDBus marshals them through the operators registered there.
 */
#include "platform/desktop/dbus_menu.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include "platform/desktop/dbus_replies.h"
#include "platform/desktop/status_notifier_item.h"

namespace qv::platform {

// The menu's structures on the bus.
struct MenuLayout {
    // Id 0 is the root that GetLayout builds; the menu's own items start at 1.
    int id = 0;
    QVariantMap properties;
    QVariantList children;  // each a MenuLayout in a variant
};
// Travels as (ia{sv}). GetLayout copies each one into a childless MenuLayout, while
// GetGroupProperties sends them as they are.
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

}  // namespace qv::platform

// The macro specialises a Qt template, so it stands outside the namespace, and it has to come
// before the first QVariant::fromValue of these types.
Q_DECLARE_METATYPE(qv::platform::MenuLayout)
Q_DECLARE_METATYPE(qv::platform::MenuItemProperties)

namespace qv::platform {

// The order of the fields gives the signature (ia{sv}av), which introspect() declares for
// GetLayout; the reading operator has to take them in the same order.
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

// The menu's caption in the bus's form: '_' marks the access key.
QString busLabel(const QString& text) {
    // For example, "&Save_as && quit" becomes "_Save__as & quit": a lone '&' turns into the
    // marker, a doubled one into a plain '&', and a literal '_' is doubled.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += c;
                // Steps over the second '&' of the pair, which would otherwise be taken for a
                // marker of its own.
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

}  // namespace

void registerMenuTypes() {
    // The static's initialiser runs on the first call only, so repeated calls cost nothing.
    static const bool done = [] {
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<QList<MenuItemProperties>>();
        return true;
    }();
    (void)done;
}

QString MenuObject::introspect(const QString&) const {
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

bool MenuObject::handleMessage(const QDBusMessage& m, const QDBusConnection& bus) {
    const QVariantList args = m.arguments();
    if (m.interface() == kPropertiesInterface) {
        return answerProperties(m, bus, kMenuObjectInterface, [] {
            // The C++ types decide the types on the bus: 3U goes out as the declared "u", where a
            // plain 3 would go out as "i".
            return QVariantMap{{QStringLiteral("Version"), 3U},
                               {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                               {QStringLiteral("Status"), QStringLiteral("normal")},
                               {QStringLiteral("IconThemePath"), QStringList()}};
        });
    }
    const QString& name = m.member();
    if (name == QLatin1String("GetLayout")) {
        MenuLayout root{0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}};
        const int parent = args.isEmpty() ? 0 : args[0].toInt();
        if (parent == 0) {
            for (const MenuItemProperties& p : items()) {
                // Children are declared as "av", so each layout is wrapped in a variant of its
                // own. Their own child lists stay empty: the menu is sent as a single level.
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
            // An empty id list asks for all the items.
            if (ids.isEmpty() || ids.contains(p.id)) {
                out << p;
            }
        }
        bus.send(m.createReply(QVariant::fromValue(out)));
        return true;
    }
    if (name == QLatin1String("GetProperty") && args.size() >= 2) {
        for (const MenuItemProperties& p : items()) {
            // An item can exist without the property: a separator has no "label" or "enabled", and
            // asking for one ends in the error below.
            if (p.id == args[0].toInt() && p.properties.contains(args[1].toString())) {
                // QDBusVariant keeps the value a "v" on the bus; without it a label would go out
                // as a bare string and break the declared signature.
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
        // Event has no output argument, so the result is dropped here; EventGroup is the call that
        // reports ids it could not find.
        event(args[0].toInt(), args[1].toString());
        return true;
    }
    if (name == QLatin1String("EventGroup") && !args.isEmpty()) {
        // The a(isvu) array has no registered type here, so it is unpacked by hand. All four
        // fields are read in order to keep the stream in step, though only the id and type are
        // used.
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
        // False tells the host that its layout needs no refresh before the menu opens.
        bus.send(m.createReply(false));
        return true;
    }
    if (name == QLatin1String("AboutToShowGroup")) {
        bus.send(
            m.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())}));
        return true;
    }
    // Also reached by GetProperty, Event and EventGroup when they come with too few arguments.
    bus.send(errorFor(m));
    return true;
}

// The menu's items, numbered from 1 in their order.
QList<MenuItemProperties> MenuObject::items() const {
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
        // Separators and hidden actions take a number too. With actions A, separator, B the ids
        // are 1, 2 and 3, and event() finds B at index 2.
        out << MenuItemProperties{static_cast<int>(i) + 1, p};
    }
    return out;
}
// The host's click on an item runs it from the message loop, after the
// answer: what it opens runs a loop of its own.
bool MenuObject::event(int id, const QString& type) {
    QMenu* menu = item_.menu();
    // Without a menu the list is empty, so the range check below turns down every id.
    const QList<QAction*> actions = menu != nullptr ? menu->actions() : QList<QAction*>();
    if (id < 1 || id > actions.size()) {
        return false;
    }
    // Other event types on a known item are accepted and do nothing.
    if (type == QLatin1String("clicked")) {
        // The action may be deleted or disabled between the click and the posted call, so the
        // pointer is guarded and the state is checked again when it runs.
        QPointer<QAction> action = actions[id - 1];
        item_.post([action] {
            if (action && action->isEnabled()) {
                action->trigger();
            }
        });
    }
    return true;
}

}  // namespace qv::platform

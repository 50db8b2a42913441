#pragma once

#include <QDBusVirtualObject>
#include <QList>
#include <QString>

namespace qv::platform {

class StatusNotifierItem;
struct MenuItemProperties;

inline const QString kMenuObjectPath = QStringLiteral("/MenuBar");
inline const QString kMenuObjectInterface = QStringLiteral("com.canonical.dbusmenu");

// The item's menu on the bus (com.canonical.dbusmenu), for hosts that draw
// it themselves: the items of the program's menu, numbered from 1 in their
// order; a host's click on one runs it from the message loop.
class MenuObject final : public QDBusVirtualObject {
  public:
    explicit MenuObject(StatusNotifierItem& item) : item_(item) {}

    // Raised with each change of the menu, which LayoutUpdated announces.
    uint revision = 1;

    QString introspect(const QString&) const override;
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override;

  private:
    QList<MenuItemProperties> items() const;
    bool event(int id, const QString& type);

    StatusNotifierItem& item_;
};

// The menu's bus types, registered once.
void registerMenuTypes();

}  // namespace qv::platform

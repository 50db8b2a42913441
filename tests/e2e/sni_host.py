"""A minimal StatusNotifierItem host, as desktop panels on D-Bus provide one.

It owns the watcher's name on the session bus, takes the items that register,
and reads and operates an item's menu the way a panel that draws the menu
itself does (com.canonical.dbusmenu).
"""

from gi.repository import Gio, GLib

from desktop import wait_until

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class StatusNotifierHost:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []  # (service, object path)
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.registration = self.bus.register_object("/StatusNotifierWatcher", info, self._call,
                                                      self._get, None)
        self.owned = False
        self.name = Gio.bus_own_name_on_connection(self.bus, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                                   lambda *a: setattr(self, "owned", True), None)
        self.pump_until("the watcher's name", lambda: self.owned)

    def close(self):
        """The panel quits: the watcher's name and object go."""
        Gio.bus_unown_name(self.name)
        self.bus.unregister_object(self.registration)
        self.pump_until("the name given back", lambda: True)

    def _call(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            name = params.unpack()[0]
            # Items pass their service name, or only their object path.
            self.items.append((sender, name) if name.startswith("/") else
                              (name, "/StatusNotifierItem"))
        invocation.return_value(None)

    def _get(self, conn, sender, path, iface, prop):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", [s for s, _ in self.items]),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[prop]

    @staticmethod
    def pump_until(what, condition, timeout=20.0):
        """Serves the bus while waiting for the condition."""
        context = GLib.MainContext.default()

        def step():
            while context.iteration(False):
                pass
            return condition()

        return wait_until(what, step, timeout, interval=0.01)

    def _invoke(self, service, path, iface, method, args, reply):
        # Asynchronous, serving the bus meanwhile as a panel does: the item may
        # ask the watcher something before it answers.
        result = []

        def done(bus, res):
            try:
                result.append(bus.call_finish(res).unpack())
            except GLib.Error as e:
                result.append(e)

        self.bus.call(service, path, iface, method, args, GLib.VariantType(reply),
                      Gio.DBusCallFlags.NONE, 10000, None, done)
        self.pump_until(f"the answer to {method}", lambda: result)
        if isinstance(result[0], GLib.Error):
            raise result[0]
        return result[0]

    def item_property(self, item, name):
        service, path = item
        return self._invoke(service, path, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", (ITEM, name)), "(v)")[0]

    def menu_items(self, item):
        """The item's menu as a panel draws it: [(id, type, label)]."""
        service, _ = item
        path = self.item_property(item, "Menu")
        self._invoke(service, path, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
        _, layout = self._invoke(service, path, MENU, "GetLayout",
                                 GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        out = []
        for child in layout[2]:
            cid, props, _ = child
            if not props.get("visible", True):
                continue
            out.append((cid, props.get("type", "standard"), props.get("label", "")))
        return out

    def click(self, item, menu_id):
        service, _ = item
        path = self.item_property(item, "Menu")
        self._invoke(service, path, MENU, "Event",
                     GLib.Variant("(isvu)", (menu_id, "clicked", GLib.Variant("i", 0), 0)), "()")

    def context_menu(self, item, x, y):
        """Asks the item to show its own menu at (x, y), as a panel that draws none does."""
        service, path = item
        self._invoke(service, path, ITEM, "ContextMenu", GLib.Variant("(ii)", (x, y)), "()")

"""A stand-in for the desktop's notification server (org.freedesktop.Notifications),
as GNOME Shell and the other desktops provide one on the session bus.

It records every call, answers with ids of its own, and sends the signals a
server sends when the user chooses an action.
"""

from gi.repository import Gio, GLib

from sni_host import StatusNotifierHost

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

FIELDS = ("app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints",
          "expire_timeout")


class NotificationServer:
    def __init__(self, actions=True):
        self.capabilities = ["body"] + (["actions"] if actions else [])
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.notified = []  # dicts of the Notify arguments, with the id given
        self.closed = []    # ids the program asked to close
        self.shown = {}     # id: notification, while on the screen
        self._next = 100
        info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
        self.bus.register_object(PATH, info, self._call, None, None)
        self.owned = False
        Gio.bus_own_name_on_connection(self.bus, NAME, Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: setattr(self, "owned", True), None)
        self.pump_until("the notification server's name", lambda: self.owned)

    def _call(self, conn, sender, path, iface, method, params, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "Notify":
            n = dict(zip(FIELDS, params.unpack()))
            n["id"] = n["replaces_id"] if n["replaces_id"] in self.shown else self._new_id()
            self.notified.append(n)
            self.shown[n["id"]] = n
            invocation.return_value(GLib.Variant("(u)", (n["id"],)))
        elif method == "CloseNotification":
            nid = params.unpack()[0]
            self.closed.append(nid)
            if self.shown.pop(nid, None) is not None:
                self._emit("NotificationClosed", "(uu)", (nid, 3))
            invocation.return_value(None)
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))

    def _new_id(self):
        self._next += 1
        return self._next

    def _emit(self, signal, signature, values):
        self.bus.emit_signal(None, PATH, NAME, signal, GLib.Variant(signature, values))
        self.bus.flush_sync(None)

    def invoke(self, nid, key):
        """The user chooses an action's button on notification nid."""
        self._emit("ActionInvoked", "(us)", (nid, key))

    pump_until = staticmethod(StatusNotifierHost.pump_until)

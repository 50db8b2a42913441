#!/usr/bin/python3
"""The program started with a windowing platform forced through
QT_QPA_PLATFORM that cannot run here (no Wayland compositor, perhaps no
Wayland plugin either), as sway users export it for every program.

Usage: wayland_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Scenario, main, wait_until  # noqa: E402
from sni_host import StatusNotifierHost  # noqa: E402
from session import ENGLISH_MENU, Session, check  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402

NOTIFICATIONS_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  </interface>
</node>
"""


class NotificationServer:
    """A stand-in for the desktop's notification server: keeps what it is shown."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.shown = []  # (summary, body)
        info = Gio.DBusNodeInfo.new_for_xml(NOTIFICATIONS_XML).interfaces[0]
        self.bus.register_object("/org/freedesktop/Notifications", info, self._call, None, None)
        self.owned = False
        Gio.bus_own_name_on_connection(self.bus, "org.freedesktop.Notifications",
                                       Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: setattr(self, "owned", True), None)
        StatusNotifierHost.pump_until("the notification server's name", lambda: self.owned)

    def _call(self, conn, sender, path, iface, method, params, invocation):
        if method == "Notify":
            args = params.unpack()
            self.shown.append((args[3], args[4]))
            invocation.return_value(GLib.Variant("(u)", (len(self.shown),)))
        else:
            invocation.return_value(GLib.Variant("(as)", (["body"],)))


class ForcedSession(Session):
    def start_forced(self, platform, x_display=True):
        """The program with the user's QT_QPA_PLATFORM, in a session without a
        Wayland compositor (and, unless x_display, without an X display)."""
        env = dict(self.d.env)
        env["XDG_CONFIG_HOME"] = self.config
        env["QT_QPA_PLATFORM"] = platform
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("WAYLAND_DISPLAY", None)
        if not x_display:
            env.pop("DISPLAY", None)
        check(not os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "wayland-0")),
              "a Wayland compositor's socket is there")
        self.proc = subprocess.Popen([self.exe], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.d.work, "program.log"), "a"))
        self.d.procs.append(("program", self.proc))

    def failed_start(self):
        """The program ends by itself, with a failure status of its own, not a signal."""
        wait_until("the program to end", lambda: self.proc.poll() is not None)
        rc = self.proc.returncode
        check(rc == 1, f"the program ended with {rc} (a negative status is a signal: -6 an "
              f"abort), not 1:\n{self.d.program_log()}")
        return self.d.program_log()


def forced_wayland_falls_back(s):
    """QT_QPA_PLATFORM=wayland where Wayland cannot run: the program runs on
    X11 (XWayland in a real session) with its icon and menu, and ends cleanly."""
    s.start_forced("wayland")
    wait_until("the icon docked or the program ended",
               lambda: s.proc.poll() is not None or s.d.docked_icon())
    check(s.proc.poll() is None, f"the program ended with {s.proc.returncode}:\n"
          f"{s.d.program_log()}")
    icon = s.icon()
    menu = s.menu(icon)
    s.d.screenshot("forced_wayland_falls_back")
    check(s.d.items(menu) == ENGLISH_MENU, f"the menu reads {s.d.items(menu)}")
    s.d.choose(menu, s.d.items(menu)[-1][1])
    check(s.ended() == 0, f"the program ended with {s.proc.returncode}")
    log = s.d.program_log()
    # Without Qt's plugin the user is told which package brings it.
    check("Could not find the Qt platform plugin" not in log or "qt6-wayland" in log,
          f"the missing plugin is not named:\n{log}")


def forced_wayland_no_display(s):
    """No compositor and no X display either: the user is told what is needed,
    and the program ends with its own status instead of aborting."""
    s.start_forced("wayland", x_display=False)
    log = s.failed_start()
    check("qt6-wayland" in log, f"the error output does not say what to install:\n{log}")
    check("Quorvalent cannot start" in log, f"the error output does not say why:\n{log}")


def missing_plugin_notified(s):
    """A platform whose plugin is not installed and no X display: where no
    window can be opened, the desktop's notification server says it."""
    server = NotificationServer()
    s.start_forced("nosuch", x_display=False)
    StatusNotifierHost.pump_until("the program to end", lambda: s.proc.poll() is not None)
    check(s.proc.returncode == 1, f"the program ended with {s.proc.returncode}, not 1")
    check(len(server.shown) == 1, f"notifications shown: {server.shown}")
    summary, body = server.shown[0]
    check(summary == "Quorvalent cannot start", f"the notification's title is {summary!r}")
    check('"nosuch"' in body and "not installed" in body,
          f"the notification does not name the missing platform: {body!r}")
    check(body in s.d.program_log(), "the error output does not say the same")


SCENARIOS = {
    name: Scenario(body, ForcedSession)
    for name, body in {
        "forced_wayland_falls_back": forced_wayland_falls_back,
        "forced_wayland_no_display": forced_wayland_no_display,
        "missing_plugin_notified": missing_plugin_notified,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

#!/usr/bin/python3
"""The tray menu and the windows shown while the settings dialog is open, on a
virtual desktop, used as a user would.

Usage: modal_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Scenario, main, wait_until  # noqa: E402
from dialogs import EDIT1, OK  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402
from session import ENGLISH, PromptSession, Session, check  # noqa: E402
from sni_host import MENU, StatusNotifierHost  # noqa: E402

# The middle of the rest window's close button, in its client area.
REST_CLOSE = (714 + 8, 114 + 10)


def stored_interval(s):
    m = re.search(r'"e1"=dword:([0-9a-f]{8})', s.hive_bytes().decode("utf-8"))
    return int(m.group(1), 16) if m else None


def settings_window(s):
    for w in s.d.search("--onlyvisible", "--name", "^Tuning$"):
        if s.d.geometry(w)[2:] == (333, 383):
            return w
    return None


def rest_window(s):
    for w in s.d.search("--onlyvisible", "--classname", "^quorvalent$"):
        if s.d.geometry(w)[2] == 785:
            return w
    return None


def type_interval(s, dialog, text):
    x, y, _, _ = s.d.geometry(dialog)
    s.d.click(x + EDIT1[0], y + EDIT1[1])
    s.d.key("End", "BackSpace", "BackSpace", "BackSpace")
    s.d.run("xdotool", "type", "--delay", "20", text)


class XEmbedMenu:
    """The menu that pops up from the docked icon."""

    def __init__(self, s, icon):
        self.s = s
        self.icon = icon

    def choose(self, item):
        menu = self.s.menu(self.icon)
        self.s.d.choose(menu, item)


class PanelMenu:
    """The menu that a StatusNotifierItem panel draws and runs."""

    def __init__(self, s):
        self.host = StatusNotifierHost()
        self.s = s

    def attach(self):
        self.item = self.host.pump_until("the icon to register with the panel",
                                         lambda: self.host.items)[0]
        self.s.docked = time.monotonic()

    def choose(self, item):
        menu = self.host.pump_until("the icon's menu", lambda: self.host.menu_items(self.item))
        ids = [cid for cid, _, label in menu if label == item]
        check(ids, f"no item {item!r} in the panel's menu {menu}")
        # Sent without waiting for the answer: an item that opens a dialog
        # answers only when the dialog has closed.
        service, _ = self.item
        path = self.host.item_property(self.item, "Menu")
        self.host.bus.call(service, path, MENU, "Event",
                           GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)),
                           None, Gio.DBusCallFlags.NONE, -1, None, None)


def menu_over_settings(s, menu):
    """With the settings dialog open: Tuning brings it forward with what was
    typed, Start shows a rest that takes a real click, and Close ends the
    program with status 0 and nothing written."""
    s.past_start_up()
    wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    menu.choose("Tuning")
    dialog = wait_until("the settings dialog", lambda: settings_window(s))
    type_interval(s, dialog, "45")

    menu.choose("Tuning")
    check(settings_window(s) == dialog, "Tuning opened another settings dialog")

    menu.choose("Start")
    rest = wait_until("the rest window", lambda: rest_window(s))
    x, y, _, _ = s.d.geometry(rest)
    s.d.screenshot(f"modal_{s.name}_rest_over_settings")
    s.d.click(x + REST_CLOSE[0], y + REST_CLOSE[1])
    wait_until("the rest window to close on its close button", lambda: not s.d.mapped(rest))
    check(s.d.mapped(dialog), "the settings dialog closed with the rest")

    # The typed value survived the second Tuning: OK stores it.
    x, y, _, _ = s.d.geometry(dialog)
    s.d.click(x + OK[0], y + OK[1])
    wait_until("the dialog to close", lambda: settings_window(s) is None)
    wait_until("the typed interval in the settings file", lambda: stored_interval(s) == 45)

    before = s.hive_bytes()
    menu.choose("Tuning")
    dialog = wait_until("the settings dialog again", lambda: settings_window(s))
    type_interval(s, dialog, "50")
    menu.choose("Close")
    check(s.ended() == 0, f"the program ended with {s.proc.returncode}")
    check(s.hive_bytes() == before, "the settings file changed at unload")


def xembed_menu_over_settings(s):
    s.name = "xembed"
    icon = s.start()
    menu_over_settings(s, XEmbedMenu(s, icon))


def panel_menu_over_settings(s):
    s.name = "panel"
    menu = PanelMenu(s)
    s.start()
    menu.attach()
    menu_over_settings(s, menu)


def prompt_over_settings(s):
    """Strict mode, interval 0: the prompt that comes while the settings
    dialog is open lies above it and takes a real click."""
    s.start_strict(1)
    menu = s.menu(s.d.docked_icon())
    s.d.choose(menu, "Tuning")
    dialog = wait_until("the settings dialog", lambda: settings_window(s))
    window = s.prompt(ENGLISH, timeout=120)
    # Where the two overlap, the prompt's green is seen.
    px, py, _, _ = s.d.geometry(window)
    dx, dy, dw, dh = s.d.geometry(dialog)
    check(px < dx + dw and py < dy + dh, "the prompt does not lie over the dialog")

    def green():
        r, g, b = s.d.pixels(px + 3, py + 44, 1, 1)[0][0]
        return g > 100 and r < 40 and b < 100

    wait_until("the prompt drawn above the settings dialog", green, timeout=5)
    s.d.screenshot("prompt_over_settings")
    s.click_button(window, 16)
    wait_until("the main window", s.main_window)
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    check(s.d.mapped(dialog), "the settings dialog closed")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "xembed_menu_over_settings": Scenario(xembed_menu_over_settings, Session),
    "panel_menu_over_settings": Scenario(panel_menu_over_settings, Session, tray_host=False),
    "prompt_over_settings": Scenario(prompt_over_settings, PromptSession),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

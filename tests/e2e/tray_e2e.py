#!/usr/bin/python3
"""The built program on a virtual desktop, used as a user would use it.

Usage: tray_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Scenario, main, wait_until  # noqa: E402
from gi.repository import Atspi  # noqa: E402
from session import ENGLISH_MENU, RUSSIAN_MENU, Session, check  # noqa: E402
from sni_host import StatusNotifierHost  # noqa: E402


# How long the program waits for a late notification area before it says
# that there is none (TrayIconControl::kNoticeWaitMs), with a margin.
NOTICE_WAIT = 10.0
PANEL_LATE = 5.0


def notice_texts():
    """The texts of the program's windows while the no-tray notice is up, else None."""
    app = Desktop.application()
    if app is None:
        return None
    texts = [name for role, name in Desktop.texts(app) if name]
    return texts if any("notification area" in t for t in texts) else None


def no_notice_until(moment, serve=lambda: None):
    """Watches until the monotonic moment that the notice never shows."""
    def passed():
        serve()
        check(notice_texts() is None, "the no-notification-area notice is on the screen")
        return time.monotonic() > moment
    wait_until("the notice's wait to pass", passed, timeout=moment - time.monotonic() + 10)


def item_shows(host, s, tip_only=False):
    """The program's one item on the stand-in panel, with its tip and menu."""
    items = host.pump_until("the icon to register with the panel", lambda: host.items)
    check(len(items) == 1, f"{len(items)} items registered: {items}")
    item = items[0]
    tip = host.item_property(item, "ToolTip")
    check("The rest for the eyes" in (tip[2], tip[3]), f"the tip reads {tip}")
    menu = host.pump_until("the icon's menu", lambda: host.menu_items(item))
    labels = [(kind, label) for _, kind, label in menu]
    check(labels == [("standard", "Start"), ("standard", "Tuning"), ("separator", ""),
                     ("standard", "Close")], f"the panel's menu reads {labels}")
    return item, menu


def docked_count(d):
    tree = d.run("xwininfo", "-id", str(d.panel), "-tree").stdout
    return tree.count('("quorvalent" "Quorvalent")')


def xembed_menu_works(s, icon):
    menu = s.menu(icon)
    check(s.d.items(menu) == ENGLISH_MENU, f"the menu reads {s.d.items(menu)}")
    s.d.key("Escape")
    wait_until("the menu to close", lambda: not Desktop.showing(menu))


def first_start(s):
    icon = s.start()
    teal, yellow = s.icon_colours(icon)
    check(teal > 40 and yellow > 10, f"the icon is not the teal disc with its yellow ring "
          f"({teal} teal, {yellow} yellow pixels)")
    s.d.screenshot("first_start")
    hive = wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    text = hive.decode("utf-8")
    check(text.startswith("REGEDIT4"), "the settings file is not in the hive format")
    check("[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]" in text, "no settings key")
    for line in ('"e1"=dword:0000001e', '"l"=dword:00000001', '"rem"=dword:00000000'):
        check(line in text, f"default {line} not written")
    check(text.count("=") == 22, f"{text.count('=')} values written, not 22")
    # Nothing of the main window is on the screen.
    for w in s.d.search("--classname", "^quorvalent$"):
        if w != icon[0]:
            check(not s.d.mapped(w) or s.d.geometry(w)[2] < 30,
                  f"window {w:#x} is on the screen at start-up")
    # Waiting in the tray, the program has no text to lay out and no window
    # to keep pixels for: no font file or font cache is mapped, and no
    # shared-memory window image is kept.
    s.past_start_up()
    with open(f"/proc/{s.proc.pid}/maps", encoding="utf-8", errors="replace") as f:
        held = sorted({line.split(None, 5)[-1].strip() for line in f
                       if re.search(r"/fonts/|fontconfig/.*\.cache|SYSV", line)})
    check(not held, f"held while waiting in the tray: {held}")


def menu_english(s):
    icon = s.start()
    menu = s.menu(icon)
    s.d.screenshot("menu_english")
    check(s.d.items(menu) == ENGLISH_MENU, f"the menu reads {s.d.items(menu)}")
    s.d.key("Escape")
    wait_until("the menu to close", lambda: not Desktop.showing(menu))
    check(s.proc.poll() is None, "dismissing the menu ended the program")
    check(s.d.docked_icon() is not None, "the icon left the tray")


def menu_russian(s):
    icon = s.start()
    wait_until("the settings file", lambda: os.path.exists(s.hive))
    s.close_from_menu(icon)
    text = s.hive_bytes().decode("utf-8")
    check('"l"=dword:00000001' in text, "no stored language to change")
    with open(s.hive, "w", encoding="utf-8") as f:
        f.write(text.replace('"l"=dword:00000001', '"l"=dword:00000000'))
    icon = s.start()
    menu = s.menu(icon)
    s.d.screenshot("menu_russian")
    check(s.d.items(menu) == RUSSIAN_MENU, f"the menu reads {s.d.items(menu)}")
    s.d.key("Escape")


def close_ends(s):
    icon = s.start()
    before = wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    s.close_from_menu(icon)
    wait_until("the icon to leave the tray", lambda: s.d.docked_icon() is None)
    check(s.hive_bytes() == before, "the settings file changed at unload")


def start_shows(s):
    icon = s.start()
    s.start_rest(icon, "Start")
    s.d.screenshot("start_shows")
    check(s.proc.poll() is None, "the program ended")


def no_notification_area(s):
    s.start()
    texts = wait_until("the notice", notice_texts, timeout=NOTICE_WAIT + 20)
    check("Take care of your eyes" in texts, f"the notice's caption is missing: {texts}")
    s.d.screenshot("no_notification_area")
    s.d.key("Return")
    wait_until("the notice to close", lambda: notice_texts() is None)
    check(s.proc.poll() is None, "the program ended after the notice")


def status_notifier_menu(s):
    """A panel that draws the icon's menu itself: the menu travels with the icon."""
    host = StatusNotifierHost()
    s.start()
    item, menu = item_shows(host, s)
    host.click(item, menu[-1][0])
    host.pump_until("the program to end", lambda: s.proc.poll() is not None)
    check(s.proc.returncode == 0, f"the program ended with {s.proc.returncode}")


def late_xembed_tray(s):
    """The program starts before the panel, an XEmbed tray: the icon docks
    when the tray comes, and no notice says there is none."""
    started = time.monotonic()
    s.start()
    wait_until("the panel's late start", lambda: time.monotonic() - started > PANEL_LATE,
               timeout=PANEL_LATE + 5)
    s.d.start_tray_host()
    came = time.monotonic()
    icon = s.icon()
    check(time.monotonic() - came < 3, f"the icon docked {time.monotonic() - came:.1f} s late")
    check(docked_count(s.d) == 1, f"{docked_count(s.d)} icons docked")
    xembed_menu_works(s, icon)
    no_notice_until(started + NOTICE_WAIT + 2)
    s.d.screenshot("late_xembed_tray")
    check(docked_count(s.d) == 1, f"{docked_count(s.d)} icons docked")


def late_status_notifier_host(s):
    """The program starts before a panel that hosts StatusNotifierItems: the
    icon registers with it when it comes, with its tip and menu, and no
    notice says there is none."""
    started = time.monotonic()
    s.start()
    wait_until("the panel's late start", lambda: time.monotonic() - started > PANEL_LATE,
               timeout=PANEL_LATE + 5)
    host = StatusNotifierHost()
    item_shows(host, s)
    no_notice_until(started + NOTICE_WAIT + 2, serve=lambda: host.pump_until("", lambda: True))
    s.d.screenshot("late_status_notifier_host")
    check(len(host.items) == 1, f"{len(host.items)} items registered")
    # The menu still runs the program: Close ends it.
    _, menu = item_shows(host, s)
    host.click(host.items[0], menu[-1][0])
    host.pump_until("the program to end", lambda: s.proc.poll() is not None)
    check(s.proc.returncode == 0, f"the program ended with {s.proc.returncode}")


def notice_withdrawn(s):
    """No panel for longer than the wait: the notice is told; the panel that
    comes after it takes the notice away, with no click."""
    s.start()
    wait_until("the notice", notice_texts, timeout=NOTICE_WAIT + 20)
    s.d.screenshot("notice_withdrawn_before")
    s.d.start_tray_host()
    icon = s.icon()
    wait_until("the notice to go by itself", lambda: notice_texts() is None, timeout=5)
    xembed_menu_works(s, icon)
    check(s.proc.poll() is None, "the program ended")


def panel_restarted(s):
    """Panels restart under the running program, each time offering another
    protocol: the icon comes back on whichever the new one offers."""
    icon = s.start()
    s.d.stop_tray_host()
    host = StatusNotifierHost()
    item_shows(host, s)
    # The same panel again.
    host.close()
    host = StatusNotifierHost()
    item_shows(host, s)
    # An XEmbed tray in its place.
    host.close()
    s.d.start_tray_host()
    icon = s.icon()
    check(docked_count(s.d) == 1, f"{docked_count(s.d)} icons docked")
    xembed_menu_works(s, icon)
    check(notice_texts() is None, "the no-notification-area notice is on the screen")
    check(s.proc.poll() is None, "the program ended")


def context_menu_at_point(s):
    """A panel that draws no menu asks the item for its own at a point: the
    program's menu opens there, not at the pointer, and Escape closes it."""
    host = StatusNotifierHost()
    s.start()
    item, _ = item_shows(host, s)
    s.d.run("xdotool", "mousemove", "--sync", "100", "600")
    at = (700, 40)
    menu = s.d.menu_after(lambda: host.context_menu(item, *at), "the panel's ContextMenu call")
    s.d.screenshot("context_menu_at_point")
    check(s.d.items(menu) == ENGLISH_MENU, f"the menu reads {s.d.items(menu)}")
    r = menu.get_extents(Atspi.CoordType.SCREEN)
    check(abs(r.x - at[0]) <= 2 and abs(r.y - at[1]) <= 2,
          f"the menu opened at {r.x},{r.y}, not at {at[0]},{at[1]}")
    s.d.key("Escape")
    wait_until("the menu to close", lambda: not Desktop.showing(menu), timeout=5)
    # Again, and a click outside it closes it too.
    menu = s.d.menu_after(lambda: host.context_menu(item, *at), "the panel's ContextMenu call")
    s.d.click(300, 500)
    wait_until("the menu to close on a click outside", lambda: not Desktop.showing(menu),
               timeout=5)
    check(s.proc.poll() is None, "the program ended")


# Qt's double-click time where the desktop sets none: a second press of the
# same button within it is reported as a double click.
DOUBLE_CLICK_MS = 400


def right_click_after_escape(s):
    """The menu dismissed with Escape and the icon right-clicked again at
    once: the menu opens again.

    The second press comes as soon as the menu has gone, as a quick hand
    gives it: on a quiet machine well within Qt's double-click time of the
    press that opened the menu. A click sent before the program has taken
    the Escape would go to the closing menu, which no person's hand is
    quick enough to do; on a busy machine the two presses may be further
    apart, and the menu must open then too."""
    icon = s.start()
    s.past_start_up()
    quick = 0
    for attempt in range(3):
        first = time.monotonic()
        menu = s.menu(icon)
        s.d.key("Escape")
        wait_until("the menu to close", lambda: not Desktop.showing(menu), timeout=5, interval=0.005)
        gap_ms = (time.monotonic() - first) * 1000
        # The pointer still rests on the icon.
        again = s.d.menu_after(lambda: s.d.run("xdotool", "click", "3"),
                               "a right click right after Escape", timeout=5)
        quick += gap_ms < DOUBLE_CLICK_MS
        check(s.d.items(again) == ENGLISH_MENU, f"the menu reads {s.d.items(again)}")
        s.d.key("Escape")
        wait_until("the menu to close", lambda: not Desktop.showing(again), timeout=5)
        # The pointer leaves, so that the next right click moves it there.
        s.d.run("xdotool", "mousemove", "--sync", "10", "400")
    print(f"right_click_after_escape: {quick} of 3 second presses came within "
          f"{DOUBLE_CLICK_MS} ms of the first")


SCENARIOS = {
    "first_start": Scenario(first_start, Session),
    "menu_english": Scenario(menu_english, Session),
    "menu_russian": Scenario(menu_russian, Session),
    "close_ends": Scenario(close_ends, Session),
    "start_shows": Scenario(start_shows, Session),
    "no_notification_area": Scenario(no_notification_area, Session, tray_host=False),
    "status_notifier_menu": Scenario(status_notifier_menu, Session, tray_host=False),
    "late_xembed_tray": Scenario(late_xembed_tray, Session, tray_host=False),
    "late_status_notifier_host": Scenario(late_status_notifier_host, Session, tray_host=False),
    "notice_withdrawn": Scenario(notice_withdrawn, Session, tray_host=False),
    "panel_restarted": Scenario(panel_restarted, Session),
    "context_menu_at_point": Scenario(context_menu_at_point, Session, tray_host=False),
    "right_click_after_escape": Scenario(right_click_after_escape, Session),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

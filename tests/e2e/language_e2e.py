#!/usr/bin/python3
"""The language switch and the help window, used as a user would use them.

Usage: language_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it.
"""

import os
import shutil
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Scenario, main, wait_until  # noqa: E402
from session import RUSSIAN_MENU, Session, check  # noqa: E402


def find(node, role, name, depth=0):
    """The first showing accessible under node with that role and name."""
    if node is None:
        return None
    if node.get_role_name() == role and node.get_name() == name and Desktop.showing(node):
        return node
    if depth < 10:
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), role, name, depth + 1)
            if found:
                return found
    return None


def shown(role, name, within=None, timeout=20.0):
    """Waits for a showing accessible, in the program or in one of its windows."""
    return wait_until(f"the {role} {name!r}",
                      lambda: find(within or Desktop.application(), role, name), timeout)


def press(d, accessible):
    r = accessible.get_extents(Atspi.CoordType.SCREEN)
    d.click(r.x + r.width // 2, r.y + r.height // 2)


def store_language(s, icon, value):
    """Ends the program and stores the language as an earlier run would have."""
    wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    s.close_from_menu(icon)
    text = s.hive_bytes().decode("utf-8")
    check('"l"=dword:00000001' in text, "no stored language to change")
    with open(s.hive, "w", encoding="utf-8") as f:
        f.write(text.replace('"l"=dword:00000001', f'"l"=dword:{value:08x}'))


def language_switch(s):
    icon = s.start()
    s.d.choose(s.menu(icon), "Tuning")
    press(s.d, shown("push button", "Choice of the language..."))
    dialog = shown("dialog", "Choice of the language")
    press(s.d, shown("radio button", "Russian", dialog))
    # The dialog retitles itself at the click; nothing else changes yet.
    shown("dialog", "Выбор языка")
    check(find(Desktop.application(), "dialog", "Tuning"), "the settings dialog changed early")
    s.d.screenshot("language_chosen")
    press(s.d, shown("push button", "OK", dialog))
    wait_until("the language dialog to close",
               lambda: not find(Desktop.application(), "dialog", "Выбор языка"))
    shown("dialog", "Настройки")
    s.d.screenshot("language_switched")
    check('"l"=dword:00000000' in s.hive_bytes().decode("utf-8"), "the hive does not hold l = 0")
    press(s.d, shown("push button", "Отмена"))
    wait_until("the settings dialog to close",
               lambda: not find(Desktop.application(), "dialog", "Настройки"))
    menu = s.menu(icon)
    check(s.d.items(menu) == RUSSIAN_MENU, f"the menu reads {s.d.items(menu)}")
    s.d.key("Escape")


def click_help(s, icon):
    _, x, y = s.start_rest(icon)
    # The help button's hot spot: 75 x 22 at (432, 140) of the skin.
    s.d.click(x + 432 + 37, y + 140 + 11)


def help_window(s, title, shot):
    w = wait_until(f"the help window {title!r}",
                   lambda: s.d.search("--onlyvisible", "--name", "^" + title + "$"))
    shown("push button", "Back" if shot == "help_english" else "Назад")
    s.d.screenshot(shot)
    return w


def help_english(s):
    icon = s.start()
    click_help(s, icon)
    help_window(s, "Quorvalent: help", "help_english")
    check(s.proc.poll() is None, "the program ended")


def help_russian(s):
    icon = s.start()
    store_language(s, icon, 0)
    icon = s.start()
    click_help(s, icon)
    help_window(s, "Quorvalent: справка", "help_russian")
    check(s.proc.poll() is None, "the program ended")


def help_missing(s):
    """A copy of the program without its help documents beside it."""
    source = os.path.dirname(s.exe)
    copy = os.path.join(s.d.work, "bin")
    os.makedirs(copy)
    for name in (os.path.basename(s.exe), "Quorvalent.avi"):
        shutil.copy2(os.path.join(source, name), copy)
    s.exe = os.path.join(copy, os.path.basename(s.exe))
    icon = s.start()
    click_help(s, icon)
    expected = f'Cannot open the help file "{copy}/QRVEE.html".'

    def box():
        app = Desktop.application()
        texts = [name for _, name in Desktop.texts(app)] if app else []
        return texts if expected in texts else None

    wait_until("the report of the missing document", box)
    s.d.screenshot("help_missing")
    s.d.key("Return")
    wait_until("the report to close", lambda: box() is None)
    check(s.proc.poll() is None, "the program ended after the report")


def folder_not_utf8(s):
    """The program copied into a folder whose name is not UTF-8 (Latin-1
    bytes): it starts, plays its video and opens its help from there."""
    copy = os.path.join(s.d.work, os.fsdecode(b"Programme \xe9tudes"))
    shutil.copytree(os.path.dirname(s.exe), copy)
    s.exe = os.path.join(copy, os.path.basename(s.exe))
    icon = s.start()
    click_help(s, icon)
    wait_until("the help window", lambda: s.d.search("--onlyvisible", "--name",
                                                     "^Quorvalent: help$"))
    shown("push button", "Back")
    s.d.screenshot("folder_not_utf8")
    app = Desktop.application()
    texts = [name for _, name in Desktop.texts(app) if name] if app else []
    check(not any("Cannot" in t for t in texts), f"an error box: {texts}")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    name: Scenario(body, Session)
    for name, body in {
        "language_switch": language_switch,
        "help_english": help_english,
        "help_russian": help_russian,
        "help_missing": help_missing,
        "folder_not_utf8": folder_not_utf8,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

#!/usr/bin/python3
"""The settings dialog of the built program on a virtual desktop, used as a user would.

Usage: settings_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Scenario, main, wait_until  # noqa: E402
from dialogs import CANCEL, EDIT1, NOT_A_DIGIT, OK, Tuning, box_texts  # noqa: E402
from session import Session, check  # noqa: E402


def open_tuning(s, icon, item, title):
    menu = s.menu(icon)
    s.d.choose(menu, item)
    return Tuning(s, title)


def stored_interval(s):
    m = re.search(r'"e1"=dword:([0-9a-f]{8})', s.hive_bytes().decode("utf-8"))
    return int(m.group(1), 16) if m else None


def letter_refused_then_ok(s):
    """Types a letter into the interval, reads the message, fixes the number, OK."""
    icon = s.start()
    wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    check(stored_interval(s) == 30, f"the stored interval is {stored_interval(s)} at first")
    t = open_tuning(s, icon, "Tuning", "Tuning")
    s.d.screenshot("tuning_english")
    t.click(EDIT1)
    s.d.key("End", "BackSpace", "BackSpace", "x")
    wait_until("the message", lambda: NOT_A_DIGIT in box_texts())
    check("Береги глаза" in box_texts(), f"the message's caption is missing: {box_texts()}")
    s.d.screenshot("tuning_message")
    s.d.key("Return")
    wait_until("the message to close", lambda: NOT_A_DIGIT not in box_texts())
    s.d.key("4", "5")
    t.click(OK)
    wait_until("the dialog to close",
               lambda: not s.d.search("--onlyvisible", "--name", "^Tuning$"))
    wait_until("the new interval in the settings file", lambda: stored_interval(s) == 45)
    check(s.proc.poll() is None, "the program ended")


def russian_cancel(s):
    """The dialog in Russian, left with Cancel: nothing is written."""
    icon = s.start()
    wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    s.close_from_menu(icon)
    text = s.hive_bytes().decode("utf-8")
    with open(s.hive, "w", encoding="utf-8") as f:
        f.write(text.replace('"l"=dword:00000001', '"l"=dword:00000000'))
    before = s.hive_bytes()
    icon = s.start()
    t = open_tuning(s, icon, "Настройки...", "Настройки")
    s.d.screenshot("tuning_russian")
    t.click(CANCEL)
    wait_until("the dialog to close",
               lambda: not s.d.search("--onlyvisible", "--name", "^Настройки$"))
    check(s.hive_bytes() == before, "Cancel changed the settings file")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "letter_refused_then_ok": Scenario(letter_refused_then_ok, Session),
    "russian_cancel": Scenario(russian_cancel, Session),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

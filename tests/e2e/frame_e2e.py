#!/usr/bin/python3
"""The program's windows and the window manager's frame around them: the
title-bar buttons they ask for, a minimise through the window manager, and
the prompt's place in the stack, on a virtual desktop under openbox.

Usage: frame_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it. Openbox draws a
minimise and a close box whatever a window asks for: a window minimised
through it comes back.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Scenario, main, wait_until  # noqa: E402
from dialogs import CANCEL, EDIT1, NOT_A_DIGIT, OK, Tuning, box_texts  # noqa: E402
from session import ENGLISH, PromptSession, check  # noqa: E402

# The hints' bits as the Motif window manager defined them.
HINT_FUNCTIONS, HINT_DECORATIONS = 1, 2
FUNC_ALL, FUNC_RESIZE, FUNC_MOVE, FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 1, 2, 4, 8, 16, 32
DECOR_ALL, DECOR_BORDER, DECOR_TITLE, DECOR_MENU, DECOR_MINIMIZE, DECOR_MAXIMIZE = \
    1, 2, 8, 16, 32, 64


def prop(d, window, name):
    return d.run("xprop", "-id", str(window), name).stdout


def motif_hints(d, window):
    out = prop(d, window, "_MOTIF_WM_HINTS")
    check("=" in out, f"no window manager hints: {out}")
    return [int(v, 16) for v in out.split("=")[1].split(",")[:3]]


def expect_frame(d, window, what, close_box):
    """The window asks for a title bar with a border and no buttons but, where
    given, a close box; it cannot be resized; it shows the program's icon."""
    flags, functions, decorations = motif_hints(d, window)
    check(flags & HINT_FUNCTIONS and flags & HINT_DECORATIONS,
          f"{what}: the hints give no functions or decorations ({flags:#x})")
    want = FUNC_MOVE | (FUNC_CLOSE if close_box else 0)
    check(functions == want, f"{what}: the hints offer functions {functions:#x}, not {want:#x}")
    check(decorations & DECOR_TITLE and decorations & DECOR_BORDER and
          not decorations & (DECOR_ALL | DECOR_MINIMIZE | DECOR_MAXIMIZE) and
          bool(decorations & DECOR_MENU) == close_box,
          f"{what}: the hints ask for decorations {decorations:#x}")
    sizes = prop(d, window, "WM_NORMAL_HINTS")
    mins = [line for line in sizes.splitlines() if "minimum size" in line]
    maxs = [line for line in sizes.splitlines() if "maximum size" in line]
    check(mins and maxs and mins[0].split(":")[1] == maxs[0].split(":")[1],
          f"{what}: its size hints let it be resized: {sizes}")
    check("Icon (" in prop(d, window, "_NET_WM_ICON"), f"{what}: it has no icon")


def wm_state(d, window):
    out = prop(d, window, "WM_STATE")
    return out.split("window state:")[1].split()[0] if "window state:" in out else None


def minimised_comes_back(d, window, what):
    """Minimised through the window manager, the window is back on the screen
    at once (too soon to see it gone), and stays."""
    d.run("xdotool", "windowminimize", str(window))
    time.sleep(0.5)
    wait_until(f"{what} back on the screen after a minimise",
               lambda: d.mapped(window) and wm_state(d, window) == "Normal", timeout=5)
    # And it stays there.
    end = time.monotonic() + 1.0
    while time.monotonic() < end:
        check(d.mapped(window), f"{what} went again after coming back")
        time.sleep(0.1)


def settings_minimised(s):
    """The settings dialog and a box over it, minimised through openbox, come
    back and go on working; Tuning then finds the same dialog."""
    icon = s.start()
    wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    s.past_start_up()
    s.d.choose(s.menu(icon), "Tuning")
    t = Tuning(s, "Tuning")
    expect_frame(s.d, t.window, "the settings dialog", close_box=False)
    minimised_comes_back(s.d, t.window, "the settings dialog")
    s.d.screenshot("frame_settings_back")

    # A box asks for its close box alone, and comes back too.
    t.click(EDIT1)
    s.d.key("End", "BackSpace", "BackSpace", "x")
    wait_until("the message", lambda: NOT_A_DIGIT in box_texts())
    box = wait_until("the box's window", lambda: [
        w for w in s.d.search("--onlyvisible", "--name", "^Береги глаза$") if w != t.window])[0]
    expect_frame(s.d, box, "the message box", close_box=True)
    minimised_comes_back(s.d, box, "the message box")
    s.d.run("xdotool", "windowactivate", "--sync", str(box))
    s.d.key("Return")
    wait_until("the message to close", lambda: NOT_A_DIGIT not in box_texts())

    # Minimised again, Tuning finds the dialog on the screen with what was typed.
    s.d.run("xdotool", "windowminimize", str(t.window))
    s.d.choose(s.menu(icon), "Tuning")
    wait_until("the dialog on the screen", lambda: s.d.mapped(t.window) and
               wm_state(s.d, t.window) == "Normal", timeout=5)
    check(s.d.search("--onlyvisible", "--name", "^Tuning$") == [t.window],
          "Tuning opened another settings dialog")
    s.d.run("xdotool", "windowactivate", "--sync", str(t.window))
    t.click(EDIT1)
    s.d.key("End", "BackSpace", "BackSpace", "BackSpace", "4", "5")
    t.click(OK)
    wait_until("the dialog to close", lambda: not s.d.mapped(t.window))
    wait_until("the typed interval stored", lambda: '"e1"=dword:0000002d' in
               s.hive_bytes().decode("utf-8"))
    check(s.proc.poll() is None, "the program ended")


def net_wm_state(d, window):
    return prop(d, window, "_NET_WM_STATE")


def prompt_minimised_and_restacked(s):
    """Strict mode, interval 0, the settings dialog open: the prompt comes
    above the dialog, comes back when minimised, and is an ordinary window
    again once the dialog has closed."""
    s.start_strict(1)
    s.d.choose(s.menu(s.d.docked_icon()), "Tuning")
    t = Tuning(s, "Tuning")
    window = s.prompt(ENGLISH, timeout=120)
    expect_frame(s.d, window, "the prompt", close_box=False)
    wait_until("the prompt kept above the dialog",
               lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(s.d, window), timeout=5)
    minimised_comes_back(s.d, window, "the prompt")

    t.click(CANCEL)
    wait_until("the dialog to close", lambda: not s.d.mapped(t.window))
    wait_until("the prompt an ordinary window again",
               lambda: "_NET_WM_STATE_ABOVE" not in net_wm_state(s.d, window), timeout=5)
    check(s.d.mapped(window), "the prompt went with the dialog")
    s.d.screenshot("frame_prompt_after_settings")
    s.click_button(window, 16)
    wait_until("the main window", s.main_window)
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "settings_minimised": Scenario(settings_minimised, PromptSession),
    "prompt_minimised_and_restacked": Scenario(prompt_minimised_and_restacked, PromptSession),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, name_prefix="frame_"))

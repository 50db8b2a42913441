#!/usr/bin/python3
"""The reminder prompt of strict mode on a virtual desktop, used as a user would.

Usage: prompt_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario stores a work interval of 0 minutes with strict mode on, so the
prompt comes up about a minute after start.
"""

import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Scenario, main, wait_until  # noqa: E402
from tray_e2e import Session, check  # noqa: E402

ENGLISH = {"caption": "Take care of your eyes", "lines": ["It's the time to relax your", "eyes."],
           "begin": "Let begin...", "no": "I do not want!"}
RUSSIAN = {"caption": "Береги глаза", "lines": ["Пришло время отдохнуть", "глазам."],
           "begin": "Начнем...", "no": "Не хочу!"}


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def ask_to_close(display, window):
    """Sends WM_DELETE_WINDOW to the window, as a taskbar that asks on its own would."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure(f"cannot open display {display}")
    try:
        event = _ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event)):
            raise Failure("the close request could not be sent")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


# The caption of the program's message boxes, in either language.
BOX_CAPTIONS = ("Береги глаза", "Take care of your eyes")


class PromptSession(Session):
    def start_strict(self, language):
        """A first run writes the defaults; the second runs with e1 = 0, rem = 1 and l."""
        icon = self.start()
        wait_until("the settings file", lambda: os.path.exists(self.hive) and self.hive_bytes())
        self.close_from_menu(icon)
        text = self.hive_bytes().decode("utf-8")
        for old, new in (('"e1"=dword:0000001e', '"e1"=dword:00000000'),
                         ('"rem"=dword:00000000', '"rem"=dword:00000001'),
                         ('"l"=dword:00000001', f'"l"=dword:{language:08x}')):
            check(old in text, f"no stored {old}")
            text = text.replace(old, new)
        with open(self.hive, "w", encoding="utf-8") as f:
            f.write(text)
        started = time.monotonic()
        self.icon_window = self.start()[0]
        return started

    def prompt(self, texts, timeout):
        def shown():
            for w in self.d.search("--onlyvisible", "--name", "^" + texts["caption"] + "$"):
                if self.d.geometry(w)[2:] == (306, 88):
                    return w
            return None
        return wait_until("the reminder prompt", shown, timeout)

    def texts(self):
        app = Desktop.application()
        return [name for _, name in Desktop.texts(app)] if app else []

    def expect_texts(self, texts):
        want = texts["lines"] + [texts["begin"], texts["no"]]
        wait_until(f"the prompt's texts {want}",
                   lambda: all(t in self.texts() for t in want))

    def frame_extents(self, window):
        out = self.d.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        return [int(v) for v in out.split("=")[1].split(",")] if "=" in out else [0, 0, 0, 0]

    def outer_geometry(self, window):
        """The frame's top left, as the window was placed, and the client area's size."""
        x, y, w, h = self.d.geometry(window)
        left, _, top, _ = self.frame_extents(window)
        return (x - left, y - top, w, h)

    def asks_for_no_buttons(self, window):
        """The window's hints offer the window manager no close, minimise or maximise."""
        out = self.d.run("xprop", "-id", str(window), "_MOTIF_WM_HINTS").stdout
        check("=" in out, f"no window manager hints: {out}")
        flags, functions = [int(v, 16) for v in out.split("=")[1].split(",")[:2]]
        check(flags & 1 and not functions & (1 | 0x08 | 0x10 | 0x20),
              f"the hints offer more than moving the prompt: {out}")

    def insists(self, window):
        """The frame's close button (where the window manager draws one regardless),
        Alt+F4 and a direct close request all leave the prompt up."""
        x, y, w, _ = self.d.geometry(window)
        _, right, top, _ = self.frame_extents(window)

        def alt_f4():
            self.d.run("xdotool", "windowactivate", "--sync", str(window))
            # Sent before the window manager gives the prompt the focus, the
            # key would go elsewhere and prove nothing.
            wait_until("the prompt to have the focus",
                       lambda: self.d.run("xdotool", "getactivewindow").stdout.strip() ==
                       str(window))
            self.d.key("alt+F4")

        for what, request in (
                ("the frame's close button", lambda: self.d.click(x + w + right - 11, y - top // 2)),
                ("Alt+F4", alt_f4),
                ("a direct close request", lambda: ask_to_close(self.d.env["DISPLAY"], window))):
            request()
            # A request that were taken would unmap the window within moments.
            end = time.monotonic() + 1.0
            while time.monotonic() < end:
                check(self.d.mapped(window), what + " closed the prompt")
                time.sleep(0.1)
        check(self.proc.poll() is None, "a close request ended the program")

    def click_button(self, window, left):
        x, y, _, _ = self.d.geometry(window)
        self.d.click(x + left + 65, y + 52 + 10)

    def main_window(self):
        for w in self.d.search("--onlyvisible", "--classname", "^quorvalent$"):
            if w != self.icon_window and self.d.geometry(w)[2] == 785:
                return w
        return None

    def box(self, text, prompt):
        """Waits for a message box saying the text over the prompt, and for it
        to take the keys."""
        wait_until(f"the box {text!r}", lambda: text in self.texts())

        # A loaded machine may show the box a moment before the window
        # manager gives it the focus; a key sent meanwhile would go elsewhere.
        def box_has_focus():
            out = self.d.run("xdotool", "getactivewindow", "getwindowname").stdout.split("\n")
            active = self.d.run("xdotool", "getactivewindow").stdout.strip()
            return out[0].strip() in BOX_CAPTIONS and active != str(prompt)
        wait_until(f"the box {text!r} to have the focus", box_has_focus)


def prompt_english(s):
    started = s.start_strict(1)
    window = s.prompt(ENGLISH, timeout=120)
    waited = time.monotonic() - started
    check(50 < waited < 90, f"the prompt came {waited:.0f} s after start, not about 60 s")
    s.expect_texts(ENGLISH)
    check(s.outer_geometry(window) == (326, 154, 306, 88),
          f"the prompt lies at {s.outer_geometry(window)}")
    s.asks_for_no_buttons(window)
    s.d.screenshot("prompt_english")
    s.insists(window)
    s.click_button(window, 16)
    wait_until("the main window", s.main_window)
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    s.d.screenshot("prompt_english_begun")
    check(s.proc.poll() is None, "the program ended")


def prompt_russian_refused(s):
    s.start_strict(0)
    window = s.prompt(RUSSIAN, timeout=120)
    s.expect_texts(RUSSIAN)
    s.d.screenshot("prompt_russian")
    s.click_button(window, 159)
    s.box("Вашим глазам нужен отдых.", window)
    check(s.d.mapped(window), "the prompt closed under the question")
    s.d.screenshot("prompt_russian_question")
    s.d.key("Escape")
    s.box("Потом не говорите,что Вас не предупреждали.", window)
    check(s.d.mapped(window), "the prompt closed under the warning")
    s.d.key("Return")
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    check(s.main_window() is None, "the main window opened after a refusal")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "english": Scenario(prompt_english, PromptSession),
    "russian_refused": Scenario(prompt_russian_refused, PromptSession),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, name_prefix="prompt_"))

"""The program as a user runs it on a virtual desktop: the sessions the
end-to-end scenarios drive, and what they share.

A harness module: scenario scripts (*_e2e.py) import from here and from
desktop.py, never from one another.
"""

import ctypes
import ctypes.util
import os
import re
import subprocess
import time

from desktop import Desktop, Failure, wait_until

ENGLISH_MENU = [("menu item", "Start"), ("menu item", "Tuning"), ("separator", "-"),
                ("menu item", "Close")]
RUSSIAN_MENU = [("menu item", "Запустить"), ("menu item", "Настройки..."), ("separator", "-"),
                ("menu item", "Выгрузить")]


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """One desktop, a private configuration directory and the program."""

    def __init__(self, exe, desktop):
        self.exe = exe
        self.d = desktop
        self.config = os.path.join(desktop.work, "config")
        self.hive = os.path.join(self.config, "Quorvalent", "hive.reg")
        self.proc = None

    def start(self):
        self.proc = self.d.start_program(self.exe, self.config)
        if self.d.tray_host:
            return self.icon()
        return None

    def icon(self):
        def drawn():
            # Docked, laid out by the host and painted: teal where the panel was grey.
            icon = self.d.docked_icon()
            return icon if icon and self.icon_colours(icon)[0] > 20 else None

        icon = wait_until("the icon drawn in the tray", drawn)
        self.docked = time.monotonic()
        return icon

    def icon_colours(self, icon):
        """Teal and yellow pixels in the icon's window."""
        _, x, y, w, h = icon
        teal = yellow = 0
        for row in self.d.pixels(x, y, w, h):
            for p in row:
                if p is None:
                    continue
                r, g, b = p
                if g > 100 and b > 100 and r < 80:
                    teal += 1
                elif r > 180 and g > 150 and b < 100:
                    yellow += 1
        return teal, yellow

    def past_start_up(self):
        # About a second after start the picture window's timer runs the close
        # operation once more, which would hide a rest started before it.
        # It was armed before the icon was put in place.
        wait_until("the start-up's second close operation",
                   lambda: time.monotonic() - self.docked > 2.0)

    def main_window(self, icon):
        """The main window while it is shown, else None."""
        for w in self.d.search("--onlyvisible", "--classname", "^quorvalent$"):
            if w != icon[0] and self.d.geometry(w)[2] == 785:
                return w
        return None

    def start_rest(self, icon, item=None):
        """A rest started from the tray menu (its first item unless named) after
        the start-up: the main window and its place, once the skin is drawn."""
        self.past_start_up()
        menu = self.menu(icon)
        self.d.choose(menu, item or self.d.items(menu)[0][1])
        w = wait_until("the main window", lambda: self.main_window(icon))
        x, y, _, _ = self.d.geometry(w)

        # The description box, low on its left, is no longer the empty black root.
        def lit():
            px = self.d.pixels(x + 200, y + 300, 40, 40)
            return sum(1 for row in px for p in row if p and sum(p) > 60) > 400

        wait_until("the skin drawn", lit)
        return w, x, y

    def menu(self, icon):
        _, x, y, w, h = icon
        return self.d.open_menu(x + w // 2, y + h // 2)

    def hive_bytes(self):
        with open(self.hive, "rb") as f:
            return f.read()

    def ended(self, timeout=10.0):
        wait_until("the program to end", lambda: self.proc.poll() is not None, timeout)
        return self.proc.returncode

    def close_from_menu(self, icon):
        menu = self.menu(icon)
        self.d.choose(menu, self.d.items(menu)[-1][1])
        check(self.ended() == 0, f"the program ended with {self.proc.returncode}")


# The reminder prompt's texts, in either language.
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


class Copies(Session):
    """The first copy as Session starts it, and further starts beside it."""

    def again(self, config=None, name="again", args=()):
        """Starts the program once more; its output goes to a log of its own."""
        env = dict(self.d.env)
        env["XDG_CONFIG_HOME"] = config or self.config
        env["QT_QPA_PLATFORM"] = "xcb"
        log = os.path.join(self.d.work, name + ".log")
        p = subprocess.Popen([self.exe, *args], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=open(log, "w"))
        self.d.procs.append((name, p))
        p.log = log
        return p

    def icons(self):
        """The program's icons docked in the tray host."""
        tree = self.d.run("xwininfo", "-id", str(self.d.panel), "-tree").stdout
        return re.findall(r'(0x[0-9a-f]+) "[^"]*": \("quorvalent" "Quorvalent"\)', tree)

    def tuning(self, pid):
        """The settings dialog of one copy, on the screen."""
        return self.d.search("--all", "--onlyvisible", "--pid", str(pid), "--name", "^Tuning$")


def ended_with(p, timeout=10.0):
    wait_until(f"the start (pid {p.pid}) to end", lambda: p.poll() is not None, timeout)
    return p.returncode

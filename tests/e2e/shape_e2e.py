#!/usr/bin/python3
"""The shaped main window and its picture buttons on a virtual desktop.

Usage: shape_e2e.py PROGRAM SCENARIO SKIN_DIR [SCREENSHOT_DIR]
SKIN_DIR holds the skin's pictures (background.jpg, en/, ru/). Each scenario
starts a desktop of its own; a plain window (xev, which reports every click
it receives) lies behind the main window and stands for the desktop.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Atspi, Desktop, Failure, Scenario, main, wait_until  # noqa: E402
from session import Session, check  # noqa: E402

# Window points (origin at the corner of the 4 + 19 pixel frame that the
# client area sits under) inside the shape, where the skin shows its bare
# background, and outside it, where the desktop shows through.
INSIDE = [(253, 171), (361, 138), (475, 152), (130, 224), (100, 238), (99, 471), (741, 200),
          (525, 164), (391, 450)]
OUTSIDE = [(750, 300), (98, 471), (742, 200), (530, 134), (99, 224), (130, 222), (253, 169),
           (361, 136), (475, 150), (700, 288), (20, 40), (770, 520)]
CLIENT = (4, 23)

# Per skin: each button's pictures (file stem, place in the client area).
BUTTONS = {
    "en": {"options": [("options", (213, 158))], "help": [("help", (432, 140))],
           "start": [("start_word", (489, 191)), ("start_arrow", (516, 225))],
           "close": [("close", (714, 114))]},
    "ru": {"options": [("options", (213, 158))], "help": [("help", (432, 140))],
           "start": [("start_word", (475, 193)), ("start_arrow", (520, 227))],
           "close": [("close", (714, 114))]},
}
# Where the pointer rests to touch a button: the middle of its first picture.
MENU_START = {"en": "Start", "ru": "Запустить"}
BOX = (300, 320)  # the description box, client coordinates


def read_ppm(data):
    """(width, height, bytes) of a binary PPM."""
    parts = []
    pos = 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


class Picture:
    def __init__(self, ppm):
        self.w, self.h, self.rgb = read_ppm(ppm)

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.rgb[i:i + 3])


def load_jpeg(path):
    return Picture(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                  capture_output=True).stdout)


def close(a, b, tolerance=12):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Skin:
    def __init__(self, session, skin_dir, lang):
        self.s = session
        self.d = session.d
        self.dir = skin_dir
        self.lang = lang
        self.background = load_jpeg(os.path.join(skin_dir, "background.jpg"))
        self.origin = None  # the client area's place on the screen

    def grab(self):
        return Picture(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                      env=self.d.env, check=True, capture_output=True).stdout)

    def screen(self, window_point):
        return (self.origin[0] + window_point[0] - CLIENT[0],
                self.origin[1] + window_point[1] - CLIENT[1])

    def match(self, shot, stem, look, place):
        """The share of a picture's pixels that the screen shows at its place."""
        pic = load_jpeg(os.path.join(self.dir, self.lang, f"{stem}_{look}.jpg"))
        # The Russian close cross is drawn in a 19-pixel holder.
        w = 19 if (self.lang, stem, look) == ("ru", "close", "hover") else pic.w
        good = 0
        for y in range(pic.h):
            for x in range(w):
                sx, sy = self.origin[0] + place[0] + x, self.origin[1] + place[1] + y
                good += close(shot.at(sx, sy), pic.at(x, y))
        return good / (w * pic.h)

    def wait_look(self, button, look):
        def shows():
            shot = self.grab()
            scores = [self.match(shot, stem, look, place)
                      for stem, place in BUTTONS[self.lang][button]]
            return shot if min(scores) > 0.97 else None
        try:
            return wait_until(f"{button} to look {look}", shows, timeout=10)
        except Failure:
            self.d.screenshot(f"skin_{self.lang}_{button}_{look}_failed")
            raise

    def background_shown(self, shot):
        """Whether the shot shows the skin's bare background inside the shape."""
        return all(close(shot.at(*self.screen(p)),
                         self.background.at(p[0] - CLIENT[0], p[1] - CLIENT[1]))
                   for p in INSIDE)

    def point_at(self, client_point):
        x, y = self.origin[0] + client_point[0], self.origin[1] + client_point[1]
        self.d.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def centre(self, button):
        stem, (x, y) = BUTTONS[self.lang][button][0]
        pic = load_jpeg(os.path.join(self.dir, self.lang, f"{stem}_base.jpg"))
        return x + pic.w // 2, y + pic.h // 2


def backdrop(d):
    """A plain window over most of the screen that logs the clicks it receives."""
    log = open(os.path.join(d.work, "xev.log"), "w")
    p = subprocess.Popen(["xev", "-geometry", "1000x700+0+0", "-name", "backdrop",
                          "-event", "button"], env=d.env, stdout=log,
                         stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    d.procs.append(("xev", p))
    wait_until("the backdrop", lambda: d.search("--onlyvisible", "--name", "^backdrop$"))
    return os.path.join(d.work, "xev.log")


BUTTON_NAMES = {"en": ["Options", "Help", "Start", "Start", "Close"],
                "ru": ["Настройки", "Справка", "Старт", "Старт", "Закрыть"]}


def seen_buttons(node, depth=0):
    """The push buttons that the accessibility bus reports visible, depth first."""
    found = []
    if node.get_role() == Atspi.Role.PUSH_BUTTON and \
            node.get_state_set().contains(Atspi.StateType.VISIBLE):
        found.append(node)
    if depth < 6:
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                found += seen_buttons(child, depth + 1)
    return found


def clicks(log):
    with open(log) as f:
        return f.read().count("ButtonPress event")


def show_rest(s, lang):
    """The program in the language, the main window shown for a rest."""
    icon = s.start()
    if lang == "ru":
        wait_until("the settings file", lambda: os.path.exists(s.hive))
        s.close_from_menu(icon)
        text = s.hive_bytes().decode("utf-8")
        with open(s.hive, "w", encoding="utf-8") as f:
            f.write(text.replace('"l"=dword:00000001', '"l"=dword:00000000'))
        icon = s.start()
    s.past_start_up()
    menu = s.menu(icon)
    s.d.choose(menu, MENU_START[lang])
    w = wait_until("the main window", lambda: s.main_window(icon))
    return icon, w, s.d.geometry(w)[:2]


def skin(s, lang, skin_dir):
    d = s.d
    log = backdrop(d)
    sk = Skin(s, skin_dir, lang)
    desktop = sk.grab()
    icon, main, sk.origin = show_rest(s, lang)
    sk.point_at(BOX)

    # Inside the shape the skin, outside it the desktop behind the window.
    def drawn():
        shot = sk.grab()
        inside = all(close(shot.at(*sk.screen(p)),
                           sk.background.at(p[0] - CLIENT[0], p[1] - CLIENT[1]))
                     for p in INSIDE)
        return shot if inside else None

    shot = wait_until("the skin inside the shape", drawn)
    d.screenshot(f"skin_{lang}")
    for p in OUTSIDE:
        at = sk.screen(p)
        check(shot.at(*at) == desktop.at(*at),
              f"window point {p} shows {shot.at(*at)}, not the desktop's {desktop.at(*at)}")
    for button in ("options", "help", "start", "close"):
        sk.wait_look(button, "base")

    # A screen reader finds the skin's buttons by name, and can press them.
    def buttons():
        app = Desktop.application()
        found = seen_buttons(app) if app is not None else []
        return found if sorted(b.get_name() for b in found) == sorted(BUTTON_NAMES[lang]) \
            else None

    try:
        found = wait_until("the skin's buttons on the accessibility bus", buttons, timeout=10)
    except Failure:
        app = Desktop.application()
        raise Failure(f"buttons seen: {[b.get_name() for b in seen_buttons(app)] if app else []}")
    box = [(x, y) for x in range(130, 480, 7) for y in range(235, 420, 7)]
    text_before = [shot.at(sk.origin[0] + x, sk.origin[1] + y) for x, y in box]
    start = next(b for b in found if b.get_name() == BUTTON_NAMES[lang][2])
    Atspi.Action.do_action(start, 0)

    def stepped():
        now = sk.grab()
        return [now.at(sk.origin[0] + x, sk.origin[1] + y) for x, y in box] != text_before

    wait_until("the next exercise's text after Start pressed through the bus", stepped)
    sk.point_at(BOX)

    # Each button's hover look under the pointer, and its pressed look
    # while the button is held; let go elsewhere, it is no click.
    windows = len(d.search("--onlyvisible", "--classname", "^quorvalent$"))
    for button in ("options", "help", "start"):
        sk.point_at(sk.centre(button))
        sk.wait_look(button, "hover")
        d.screenshot(f"skin_{lang}_{button}_hover")
        d.run("xdotool", "mousedown", "1")
        sk.wait_look(button, "pressed")
        d.screenshot(f"skin_{lang}_{button}_pressed")
        sk.point_at(BOX)
        d.run("xdotool", "mouseup", "1")
        # Over the description box again, every button is back to normal.
        d.run("xdotool", "mousemove_relative", "--sync", "3", "3")
        sk.wait_look(button, "base")
    check(len(d.search("--onlyvisible", "--classname", "^quorvalent$")) == windows,
          "a press on Options let go elsewhere opened the settings")

    sk.point_at(sk.centre("close"))
    sk.wait_look("close", "hover")
    d.screenshot(f"skin_{lang}_close_hover")

    # Clicks inside the shape stay with the window.
    for p in ((700, 287), (391, 450), (99, 471)):
        d.click(*sk.screen(p))
        sk.point_at(BOX)
        time.sleep(0.3)
        check(clicks(log) == 0,
              f"a click at window point {p}, inside the shape, went to the window behind")

    # The close cross closes the window.
    sk.point_at(sk.centre("close"))
    sk.wait_look("close", "hover")
    d.run("xdotool", "click", "1")
    wait_until("the window to close", lambda: not d.mapped(main))
    check(s.proc.poll() is None, "the program ended")

    # Shown again, a click outside the shape reaches the window behind (which
    # then comes to the front, so it comes last).
    menu = s.menu(icon)
    d.choose(menu, MENU_START[lang])
    # A hidden window lets its native window go: the shown one is new, and
    # stands where the first did.
    main = wait_until("the main window again", lambda: s.main_window(icon))
    check(tuple(d.geometry(main)[:2]) == tuple(sk.origin),
          f"shown again at {d.geometry(main)[:2]}, not at {sk.origin}")
    wait_until("the skin drawn again", drawn)
    d.click(*sk.screen((750, 300)))
    wait_until("the click to reach the window behind", lambda: clicks(log) == 1)


# -- the pointer however it got there ------------------------------------

# Where the main window's client area stands on the screen (a 4-pixel frame
# and a 19-pixel caption at (4, 6)); known before the window first shows.
ORIGIN = (8, 29)
AWAY = (900, 650)  # outside the main window


def pointer_to(d, point):
    d.run("xdotool", "mousemove", "--sync", str(point[0]), str(point[1]))


def rest_by_keyboard(s, icon, rest_at):
    """Starts a rest from the tray menu by its keys, with the pointer placed at
    rest_at while the menu is open: the window appears under a pointer that
    does not move. Returns the main window."""
    menu = s.menu(icon)
    check(s.d.items(menu)[0] == ("menu item", "Start"), f"the menu reads {s.d.items(menu)}")
    pointer_to(s.d, rest_at)
    s.d.key("Down")
    s.d.key("Return")
    w = wait_until("the main window", lambda: s.main_window(icon))
    check(tuple(s.d.geometry(w)[:2]) == ORIGIN, f"the main window at {s.d.geometry(w)[:2]}")
    return w


# How the pointer comes onto the close cross: resting there as the window
# appears, one move inside it, in from outside the window with one move, or
# two moves inside it.
WAYS = {"resting": (), "one_move": ((1, 0),), "from_outside": None,
        "two_moves": ((1, 0), (0, 1))}


def close_cross(s, skin_dir, way):
    """On the first and on the second rest, however the pointer came onto the
    cross, the cross shows its hover look and a click closes the rest."""
    d = s.d
    sk = Skin(s, skin_dir, "en")
    sk.origin = ORIGIN
    icon = s.start()
    s.past_start_up()
    cross = sk.centre("close")
    at = (ORIGIN[0] + cross[0], ORIGIN[1] + cross[1])
    for rest in (1, 2):
        main = rest_by_keyboard(s, icon, AWAY if WAYS[way] is None else at)
        if WAYS[way] is None:
            pointer_to(d, at)
        for dx, dy in WAYS[way] or ():
            d.run("xdotool", "mousemove_relative", "--sync", str(dx), str(dy))
        sk.wait_look("close", "hover")
        d.screenshot(f"pointer_close_{way}_{rest}")
        d.run("xdotool", "click", "1")
        wait_until(f"rest {rest} to close", lambda: not d.mapped(main), timeout=5)
        check(s.proc.poll() is None, "the program ended")


def start_resting(s, skin_dir):
    """The window appears under a pointer resting on Start: the button shows
    its hover look, and a click there steps to the next exercise."""
    d = s.d
    sk = Skin(s, skin_dir, "en")
    sk.origin = ORIGIN
    icon = s.start()
    s.past_start_up()
    word = sk.centre("start")
    rest_by_keyboard(s, icon, (ORIGIN[0] + word[0], ORIGIN[1] + word[1]))
    shot = sk.wait_look("start", "hover")
    box = [(x, y) for x in range(130, 480, 7) for y in range(235, 420, 7)]
    before = [shot.at(ORIGIN[0] + x, ORIGIN[1] + y) for x, y in box]
    d.run("xdotool", "click", "1")

    def stepped():
        now = sk.grab()
        return [now.at(ORIGIN[0] + x, ORIGIN[1] + y) for x, y in box] != before

    wait_until("the next exercise's text", stepped)
    sk.wait_look("start", "hover")


def picture_resting(s, skin_dir):
    """The picture window appears under the pointer that gave the last Start
    click; a click there at once, with no move, ends the rest: on the first
    and on the second rest."""
    d = s.d
    sk = Skin(s, skin_dir, "en")
    sk.origin = ORIGIN
    icon = s.start()
    s.past_start_up()
    word, arrow = sk.centre("start"), (516 + 12, 225 + 11)
    for rest in (1, 2):
        main = rest_by_keyboard(s, icon, AWAY)
        wait_until("the skin drawn", lambda: sk.background_shown(sk.grab()))
        # Word and arrow in turn: two clicks at one place would be a double click.
        for n in range(8):
            x, y = word if n % 2 == 0 else arrow
            d.click(ORIGIN[0] + x, ORIGIN[1] + y)
            if n < 7:
                sk.wait_look("start", "hover")
        form1 = wait_until("the picture window", lambda: next(
            (w for w in d.search("--onlyvisible", "--classname", "^quorvalent$")
             if d.geometry(w) == (14, 26, 768, 512)), None))
        d.run("xdotool", "click", "1")
        wait_until(f"the picture window of rest {rest} to close",
                   lambda: not d.mapped(form1), timeout=5)
        wait_until("the main window to go to the tray", lambda: not d.mapped(main))


# -- under a compositing manager -------------------------------------------

def clear_shape(display, window):
    """Takes the window's X shape away, as a compositor that ignores shapes
    (XWayland's, on sway or weston) draws it."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xext = ctypes.CDLL(ctypes.util.find_library("Xext"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xext.XShapeCombineMask.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_int]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure(f"cannot open display {display}")
    try:
        # The bounding shape set to none: the whole rectangle.
        xext.XShapeCombineMask(dpy, window, 0, 0, 0, 0, 0)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def composited(s, skin_dir):
    """With a compositing manager, the window is drawn through its alpha
    channel: with its X shape taken away, the desktop still shows outside
    the skin and the skin inside it. The window cannot be resized and
    shows the program's icon."""
    d = s.d
    d._spawn("xcompmgr", ["xcompmgr"])
    d._running("the compositing manager", lambda: "window id" in d.run(
        "xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout and time.sleep(1.0) is None)
    sk = Skin(s, skin_dir, "en")
    desktop = sk.grab()
    icon, main, sk.origin = show_rest(s, "en")
    sk.point_at(BOX)
    wait_until("the skin inside the shape", lambda: sk.background_shown(sk.grab()))
    info = d.run("xwininfo", "-id", str(main)).stdout
    check("Depth: 32" in info, f"the window has no alpha channel: {info}")
    hints = d.run("xprop", "-id", str(main), "WM_NORMAL_HINTS").stdout
    check("minimum size: 785 by 547" in hints and "maximum size: 785 by 547" in hints,
          f"the window's size hints let it be resized: {hints}")
    check("Icon (" in d.run("xprop", "-id", str(main), "_NET_WM_ICON").stdout,
          "the window has no icon")

    frame = int(d.run("xwininfo", "-id", str(main), "-tree").stdout.split(
        "Parent window id: ")[1].split()[0], 16)
    for w in (main, frame):
        clear_shape(d.env["DISPLAY"], w)

    def seen():
        shot = sk.grab()
        outside = all(close(shot.at(*sk.screen(p)), desktop.at(*sk.screen(p))) for p in OUTSIDE)
        return shot if outside and sk.background_shown(shot) else None

    try:
        wait_until("the desktop outside the skin of the unshaped window", seen, timeout=10)
    finally:
        d.screenshot("skin_composited_unshaped")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "skin_composited": Scenario(composited, Session),
    "skin_english": Scenario(lambda s, skin_dir: skin(s, "en", skin_dir), Session),
    "skin_russian": Scenario(lambda s, skin_dir: skin(s, "ru", skin_dir), Session),
    **{f"pointer_close_{way}": Scenario(
        lambda s, skin_dir, way=way: close_cross(s, skin_dir, way), Session) for way in WAYS},
    "pointer_start_resting": Scenario(start_resting, Session),
    "pointer_picture_resting": Scenario(picture_resting, Session),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, extra=("SKIN_DIR",)))

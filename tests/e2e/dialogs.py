"""The program's dialogs on a virtual desktop: where their controls lie and
how a scenario reaches them.

A harness module: scenario scripts (*_e2e.py) import from here, never from
one another.
"""

from desktop import Desktop, wait_until
from session import check

NOT_A_DIGIT = "Введенный символ не является числом."

# Places in the dialog's client area (the dialog's panel lies at 8, 8).
EDIT1 = (8 + 105 + 50, 8 + 9 + 10)
OK = (240 + 37, 344 + 12)
CANCEL = (240 + 37, 312 + 12)


class Tuning:
    """The settings dialog on the screen."""

    def __init__(self, session, title):
        self.s = session
        self.d = session.d
        found = wait_until(f"the settings dialog {title!r}",
                           lambda: self.d.search("--onlyvisible", "--name", f"^{title}$"))
        self.window = found[0]
        x, y, w, h = self.d.geometry(self.window)
        check((w, h) == (333, 383), f"the dialog's client area is {w} x {h}")
        self.origin = (x, y)

    def click(self, place):
        self.d.click(self.origin[0] + place[0], self.origin[1] + place[1])


def box_texts():
    app = Desktop.application()
    if app is None:
        return []
    return [name for role, name in Desktop.texts(app) if name]


def window_sized(s, icon, width, height):
    for w in s.d.search("--onlyvisible", "--classname", "^quorvalent$"):
        if w != icon[0] and s.d.geometry(w)[2:] == (width, height):
            return w
    return None


OPEN_TITLE = "Выбор картинки для упражнения 7"


def wait_for_focus(s, window):
    """The keys typed next go to the window that has the focus: waits until the
    window manager has given it to this one (a fixed pause is outrun by a busy
    machine)."""
    wait_until("the window to have the focus",
               lambda: s.d.run("xdotool", "getactivewindow").stdout.strip() == str(window))


def open_picture_chooser(s, icon):
    """Tuning from the tray menu, the settings dialog's picture button, then the
    picture dialog's choice button: returns the settings dialog and its place, the
    picture dialog and its place, and the open-picture dialog, ready for a name."""
    menu = s.menu(icon)
    s.d.choose(menu, "Tuning")
    fm2 = wait_until("the settings dialog", lambda: window_sized(s, icon, 333, 383))
    x2, y2, _, _ = s.d.geometry(fm2)
    s.d.click(x2 + 16 + 64, y2 + 312 + 12)
    fm_pic = wait_until("the picture dialog", lambda: window_sized(s, icon, 281, 155))
    xp, yp, _, _ = s.d.geometry(fm_pic)
    s.d.click(xp + 12 + 126, yp + 8 + 12)
    dialog = wait_until("the open-picture dialog",
                        lambda: s.d.search("--onlyvisible", "--name", "^" + OPEN_TITLE + "$"))[0]
    wait_for_focus(s, dialog)
    return fm2, (x2, y2), fm_pic, (xp, yp), dialog

#!/usr/bin/python3
"""The relaxation picture at the end of a rest, on a virtual desktop.

Usage: picture_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own and ends it.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Scenario, main, wait_until  # noqa: E402
from dialogs import OPEN_TITLE, open_picture_chooser, wait_for_focus  # noqa: E402
from session import Session, check  # noqa: E402

# The English skin's Start word and arrow, on its panel at the window's origin.
START_WORD = (489 + 28, 191 + 10)
START_ARROW = (516 + 12, 225 + 11)
# The in-frame picture holder on either skin.
FRAME = (110, 214, 397, 217)


def click_through_exercises(s, x, y):
    """Eight Start clicks: seven exercises on, then the picture. The clicks
    go to the word and the arrow in turn: a pointer moved to where it already
    is would keep xdotool waiting for the move."""
    for n in range(8):
        px, py = START_WORD if n % 2 == 0 else START_ARROW
        s.d.click(x + px, y + py)
        time.sleep(0.3)


def picture_window(s):
    for w in s.d.search("--onlyvisible", "--classname", "^quorvalent$"):
        if s.d.geometry(w) == (14, 26, 768, 512):
            return w
    return None


def distinct_colours(s, x, y, w, h):
    return len({p for row in s.d.pixels(x, y, w, h) for p in row if p})


def manual_rest_ends_on_picture_window(s):
    icon = s.start()
    w, x, y = s.start_rest(icon, "Start")
    click_through_exercises(s, x, y)
    form1 = wait_until("the picture window at (14, 26), 768 x 512", lambda: picture_window(s))
    # The lake shore is drawn: many colours, not an empty window.
    wait_until("the picture drawn", lambda: distinct_colours(s, 100, 100, 60, 60) > 50)
    s.d.screenshot("picture_window")
    time.sleep(1.5)
    check(s.d.mapped(form1), "the picture window closed by itself in manual start")

    s.d.click(400, 300)
    wait_until("the picture window to close", lambda: not s.d.mapped(form1))
    wait_until("the main window to go to the tray", lambda: not s.d.mapped(w))
    check(s.d.docked_icon() is not None, "the icon is not in the tray")
    check(s.proc.poll() is None, "the program ended")
    s.d.screenshot("picture_window_closed")


def in_frame_picture(s):
    icon = s.start()
    wait_until("the settings file", lambda: os.path.exists(s.hive))
    s.close_from_menu(icon)
    text = s.hive_bytes().decode("utf-8")
    check('"size_pic"=dword:00000000' in text, "no stored size mode to change")
    with open(s.hive, "w", encoding="utf-8") as f:
        f.write(text.replace('"size_pic"=dword:00000000', '"size_pic"=dword:00000001'))
    icon = s.start()
    w, x, y = s.start_rest(icon, "Start")
    fx, fy, fw, fh = FRAME
    before = s.d.pixels(x + fx, y + fy, fw, fh)
    click_through_exercises(s, x, y)
    wait_until("the picture in the frame",
               lambda: s.d.pixels(x + fx, y + fy, fw, fh) != before and
               distinct_colours(s, x + fx + 20, y + fy + 20, 60, 60) > 50)
    s.d.screenshot("in_frame_picture")
    check(picture_window(s) is None, "the picture window came up in the in-frame mode")
    check(s.d.mapped(w), "the main window closed")


def write_picture(s, name, size, colour):
    path = os.path.join(s.d.work, name)
    s.d.run("convert", "-size", f"{size[0]}x{size[1]}", f"gradient:{colour}-white", path)
    return path


def choose_file(s, path):
    """Types the folder into the open-picture dialog's file name field, then
    the name: the dialog goes to the folder and puts the cursor on the file."""
    s.d.key("ctrl+a")
    s.d.run("xdotool", "type", "--delay", "5", os.path.dirname(path) + "/")
    s.d.key("Return")
    time.sleep(0.5)
    s.d.run("xdotool", "type", "--delay", "5", os.path.basename(path))


def picture_dialog_over_settings(s):
    """The picture dialog opened from the modal settings dialog takes input;
    its open-picture dialog previews the file under the cursor; a chosen file
    goes into the picture window; a broken one is named in an error box."""
    icon = s.start()
    s.past_start_up()
    mine = write_picture(s, "mine.jpg", (1200, 300), "orange")
    broken = os.path.join(s.d.work, "broken.jpg")
    with open(broken, "wb") as f:
        f.write(b"not a picture at all")
    fm2, (x2, y2), fm_pic, (xp, yp), dialog = open_picture_chooser(s, icon)
    choose_file(s, mine)
    time.sleep(1.5)
    s.d.screenshot("open_picture_preview")
    s.d.key("Return")
    wait_until("the open-picture dialog to close", lambda: not s.d.mapped(dialog))
    check(s.d.mapped(fm_pic), "the picture dialog closed")
    s.d.click(xp + 12 + 126, yp + 8 + 12)
    dialog = wait_until("the open-picture dialog again",
                        lambda: s.d.search("--onlyvisible", "--name", "^" + OPEN_TITLE + "$"))[0]
    wait_for_focus(s, dialog)
    choose_file(s, broken)
    time.sleep(0.5)
    s.d.key("Return")

    def error_box():
        app = Desktop.application()
        texts = [name for role, name in Desktop.texts(app) if name] if app else []
        return texts if any("broken.jpg" in t for t in texts) else None

    wait_until("the error box", error_box)
    time.sleep(0.5)
    s.d.screenshot("bad_picture_error")
    s.d.key("Return")
    wait_until("the error box to close", lambda: error_box() is None)
    check(s.d.mapped(fm_pic) and s.d.mapped(fm2), "a dialog closed")
    s.d.click(xp + 155 + 50, yp + 119 + 12)
    wait_until("the picture dialog to close", lambda: not s.d.mapped(fm_pic))
    s.d.click(x2 + 240 + 37, y2 + 312 + 12)
    wait_until("the settings dialog to close", lambda: not s.d.mapped(fm2))
    check(s.proc.poll() is None, "the program ended")


def orange(pixels):
    """Every pixel the top of an orange-to-purple gradient."""
    return all(p and p[0] > 200 and 100 < p[1] < 190 and p[2] < 70
               for row in pixels for p in row)


def large_photo_in_picture_window(s):
    """A 24-megapixel progressive photo chosen through the real dialogs goes
    into the picture window, its top-left corner unscaled."""
    icon = s.start()
    photo = os.path.join(s.d.work, "large.jpg")
    s.d.run("convert", "-size", "6000x4000", "gradient:orange-purple", "-interlace", "JPEG",
            "-quality", "85", photo)
    s.past_start_up()
    fm2, (x2, y2), fm_pic, (xp, yp), dialog = open_picture_chooser(s, icon)
    choose_file(s, photo)
    time.sleep(0.5)
    s.d.key("Return")
    wait_until("the open-picture dialog to close", lambda: not s.d.mapped(dialog))
    s.d.screenshot("large_photo_loading")
    # OK and Cancel close the dialogs while the photo may still decode.
    s.d.click(xp + 25 + 50, yp + 119 + 12)
    wait_until("the picture dialog to close", lambda: not s.d.mapped(fm_pic))
    s.d.click(x2 + 240 + 37, y2 + 312 + 12)
    wait_until("the settings dialog to close", lambda: not s.d.mapped(fm2))

    w, x, y = s.start_rest(icon, "Start")
    click_through_exercises(s, x, y)
    wait_until("the picture window at (14, 26), 768 x 512", lambda: picture_window(s))
    # Near the window's four corners: the photo everywhere, not the lake.
    wait_until("the photo's corner in the picture window",
               lambda: all(orange(s.d.pixels(14 + px, 26 + py, 20, 20))
                           for px, py in ((10, 10), (730, 10), (10, 480), (730, 480))))
    s.d.screenshot("large_photo_in_picture_window")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    name: Scenario(body, Session)
    for name, body in {
        "large_photo_in_picture_window": large_photo_in_picture_window,
        "picture_dialog_over_settings": picture_dialog_over_settings,
        "manual_rest_ends_on_picture_window": manual_rest_ends_on_picture_window,
        "in_frame_picture": in_frame_picture,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

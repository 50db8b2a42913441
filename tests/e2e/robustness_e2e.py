#!/usr/bin/python3
"""The built program under things that go wrong, on a virtual desktop, with
the real message boxes.

Usage: robustness_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
"""

import glob
import os
import stat
import shutil
import sys
import time

from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Scenario, main, wait_until  # noqa: E402
from session import Session, check  # noqa: E402

GARBAGE = b"\x00\x17 not a settings file \xff\xfe\x01"


def box_texts(fragment):
    """The texts of the program's window that holds the fragment, or None."""
    app = Desktop.application()
    if app is None:
        return None
    texts = [name for _, name in Desktop.texts(app) if name]
    return texts if any(fragment in t for t in texts) else None


def broken_settings(s):
    """A hand-broken settings file: the user is told, the file is kept, the program runs."""
    os.makedirs(os.path.dirname(s.hive))
    with open(s.hive, "wb") as f:
        f.write(GARBAGE)
    s.proc = s.d.start_program(s.exe, s.config)
    texts = wait_until("the notice of the unreadable file",
                       lambda: box_texts("could not be read"))
    check(any("Quorvalent2.0" == t for t in texts), f"the notice's caption is missing: {texts}")
    check(any("line 1 is not understood" in t for t in texts),
          f"the notice does not name the line: {texts}")
    s.d.screenshot("broken_settings")
    s.d.key("Return")
    wait_until("the notice to close", lambda: box_texts("could not be read") is None)
    s.icon()
    check(s.proc.poll() is None, "the program ended after the notice")
    kept = glob.glob(s.hive + ".unreadable-*")
    check(len(kept) == 1, f"the broken file was not kept aside: {kept}")
    with open(kept[0], "rb") as f:
        check(f.read() == GARBAGE, "the kept file is not the broken file byte for byte")
    text = wait_until("the new settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    check(text.decode("utf-8").count("=") == 22, "the new settings file is not whole")


def unwritable_settings(s):
    """The settings folder cannot be made: the error box, then the program ends."""
    os.makedirs(s.config)
    blocker = os.path.join(s.config, "Quorvalent")
    with open(blocker, "wb") as f:
        f.write(b"in the way")
    s.proc = s.d.start_program(s.exe, s.config)
    texts = wait_until("the error box", lambda: box_texts("Failed to set data"))
    said = f"Failed to set data for 'e1'\n\n\"{blocker}\" is a file, so the settings folder"
    check(any(t.startswith(said) for t in texts), f"the error box reads {texts}")
    s.d.screenshot("unwritable_settings")
    check(s.d.docked_icon() is None, "a tray icon was put in place")
    s.d.key("Return")
    rc = s.ended()
    check(rc not in (0, None) and rc > 0, f"the program ended with {rc}, not with a failure")
    check(sorted(os.listdir(s.config)) == ["Quorvalent"], f"files made: {os.listdir(s.config)}")
    with open(blocker, "rb") as f:
        check(f.read() == b"in the way", "the file in the way was changed")


def pipe_settings(s):
    """The settings file is a named pipe: the start-up neither hangs on it nor writes
    over it, the box says what it is, and the program runs on its defaults."""
    os.makedirs(os.path.dirname(s.hive))
    os.mkfifo(s.hive)
    s.proc = s.d.start_program(s.exe, s.config)
    texts = wait_until("the notice of the pipe", lambda: box_texts("named pipe"))
    said = f"The settings could not be read. \"{s.hive}\" is a named pipe (FIFO), not a regular file"
    check(any(t.startswith(said) for t in texts), f"the notice reads {texts}")
    check(not any("Failed to set data" in t for t in texts), f"a read called a failed write: {texts}")
    s.d.screenshot("pipe_settings")
    s.d.key("Return")
    wait_until("the notice to close", lambda: box_texts("named pipe") is None)
    s.icon()
    check(s.proc.poll() is None, "the program ended after the notice")
    check(stat.S_ISFIFO(os.lstat(s.hive).st_mode), "the pipe was replaced")
    check(sorted(os.listdir(os.path.dirname(s.hive))) == ["hive.reg"],
          f"files made beside the pipe: {os.listdir(os.path.dirname(s.hive))}")


def close_request_ends(s):
    """Alt+F4 on the main window during a rest ends the program as unloading does."""
    icon = s.start()
    before = wait_until("the settings file", lambda: os.path.exists(s.hive) and s.hive_bytes())
    w, _, _ = s.start_rest(icon, "Start")
    names = s.d.run("xdotool", "getwindowname", str(w)).stdout.strip()
    check(names == "Quorvalent2.0", f"the window manager sees the title {names!r}")
    s.d.run("xdotool", "windowactivate", "--sync", str(w))
    # The key goes to the window that has the focus: wait until the window
    # manager has given it (on a busy machine a fixed pause was too short).
    wait_until("the rest window to have the focus",
               lambda: s.d.run("xdotool", "getactivewindow").stdout.strip() == str(w))
    s.d.key("alt+F4")
    check(s.ended() == 0, f"the program ended with {s.proc.returncode}")
    wait_until("the icon to leave the tray", lambda: s.d.docked_icon() is None)
    check(s.hive_bytes() == before, "the settings file changed at the close")


def windows_saying(fragment):
    """How many of the program's showing windows hold the fragment."""
    app = Desktop.application()
    if app is None:
        return 0
    count = 0
    try:
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and Desktop.showing(window) and any(
                    name and fragment in name for _, name in Desktop.texts(window)):
                count += 1
    except GLib.GError:  # the program went while it was asked
        return 0
    return count


def video_cut_short(s):
    """The video cut short in place while a rest plays it (an interrupted copy
    over it): one box that names the file, the program lives on, and so does
    the rest, without its animation."""
    copy = os.path.join(s.d.work, "bin")
    shutil.copytree(os.path.dirname(s.exe), copy)
    s.exe = os.path.join(copy, os.path.basename(s.exe))
    video = os.path.join(copy, "Quorvalent.avi")
    icon = s.start()
    w, _, _ = s.start_rest(icon, "Start")
    time.sleep(1.0)  # a few frames played from the file
    with open(video, "r+b") as f:
        f.truncate(64 * 1024)
    def box_or_end():
        check(s.proc.poll() is None, f"the program ended ({s.proc.returncode})")
        return windows_saying("cut short")

    wait_until("the box about the video", box_or_end)
    s.d.screenshot("video_cut_short")
    texts = box_texts("cut short")
    check(any(video in t for t in texts), f"the box does not name the video: {texts}")
    time.sleep(3.0)  # the animation's segments come and go meanwhile
    check(s.proc.poll() is None, f"the program ended ({s.proc.returncode})")
    check(windows_saying("cut short") == 1, "more than one box about the video")
    check(windows_saying("no video file is open") == 0, "a second box, about a closed video")
    s.d.key("Return")
    wait_until("the box to close", lambda: windows_saying("cut short") == 0)
    time.sleep(3.0)
    check(s.proc.poll() is None, f"the program ended ({s.proc.returncode})")
    check(windows_saying("video") == 0, "another box about the video came")
    check(s.d.mapped(w), "the rest ended with the video")


SCENARIOS = {
    name: Scenario(body, Session)
    for name, body in {
        "broken_settings": broken_settings,
        "unwritable_settings": unwritable_settings,
        "pipe_settings": pipe_settings,
        "close_request_ends": close_request_ends,
        "video_cut_short": video_cut_short,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

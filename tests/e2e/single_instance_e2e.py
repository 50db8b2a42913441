#!/usr/bin/python3
"""One running copy per desktop session, on a virtual desktop.

Usage: single_instance_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario starts a desktop of its own (with its own session bus) and ends it.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Scenario, main, wait_until  # noqa: E402
from session import Copies, check, ended_with  # noqa: E402


def second_start_hands_over(s):
    """A second start ends with 0; the first opens its settings dialog; one icon."""
    icon = s.start()
    s.past_start_up()
    again = s.again()
    check(ended_with(again) == 0, f"the second start ended with {again.returncode}")
    dialog = wait_until("the first copy's settings dialog", lambda: s.tuning(s.proc.pid))
    s.d.screenshot("second_start_hands_over")
    check(len(s.icons()) == 1, f"{len(s.icons())} icons in the tray")
    # A third start with the dialog open leaves it the only one.
    third = s.again(name="third")
    check(ended_with(third) == 0, f"the third start ended with {third.returncode}")
    check(s.tuning(s.proc.pid) == dialog, "the settings dialog was opened again")
    check(s.proc.poll() is None, "the first copy ended")
    check(s.d.docked_icon() is not None and s.d.docked_icon()[0] == icon[0],
          "the first copy's icon left the tray")


def dead_copy_leaves_nothing(s):
    """A copy killed outright does not stop the next start."""
    s.start()
    s.proc.send_signal(signal.SIGKILL)
    s.proc.wait()
    wait_until("the killed copy's icon to go", lambda: not s.icons())
    s.start()
    s.past_start_up()
    check(s.proc.poll() is None, "the start after the killed copy ended")
    check(len(s.icons()) == 1, f"{len(s.icons())} icons in the tray")
    check(not s.tuning(s.proc.pid), "the new copy opened its settings dialog")


def other_settings_independent(s):
    """A copy with its own settings directory runs beside the first."""
    s.start()
    other = s.again(config=os.path.join(s.d.work, "other-config"), name="other")
    wait_until("two icons in the tray", lambda: len(s.icons()) == 2 or other.poll() is not None)
    check(other.poll() is None, f"the other copy ended with {other.returncode}")
    check(not s.tuning(s.proc.pid), "the first copy took the other's start")
    # Each answers the starts of its own settings.
    again = s.again(config=os.path.join(s.d.work, "other-config"), name="other-again")
    check(ended_with(again) == 0, f"the other's second start ended with {again.returncode}")
    wait_until("the other copy's settings dialog", lambda: s.tuning(other.pid))
    check(not s.tuning(s.proc.pid), "the first copy opened its settings dialog")


def hung_copy(s):
    """A copy that does not answer keeps the session; the start says so in a box
    (its stderr reaches nobody from a launcher) and ends once it is read."""
    s.start()
    s.past_start_up()
    s.proc.send_signal(signal.SIGSTOP)
    try:
        again = s.again()
        box = wait_until("the box of the start beside a hung copy",
                         lambda: again.poll() is not None or s.d.search(
                             "--onlyvisible", "--pid", str(again.pid), "--name", "^Quorvalent2.0$"))
        check(again.poll() is None, f"the start ended with {again.returncode} and no word")
        s.d.screenshot("hung_copy")
        s.d.run("xdotool", "windowactivate", "--sync", str(box[0]), "key", "Return")
        check(ended_with(again) == 0, f"the start beside a hung copy ended with {again.returncode}")
        note = open(again.log).read()
        check("did not answer" in note, f"no note on the hung copy: {note!r}")
    finally:
        s.proc.send_signal(signal.SIGCONT)
    check(len(s.icons()) == 1, f"{len(s.icons())} icons in the tray")
    check(s.proc.poll() is None, "the first copy ended")


def started_together(s):
    """Two starts at the same moment: one runs, the other hands over to it."""
    first = s.again(name="first")
    second = s.again(name="second")
    wait_until("one of them to end", lambda: first.poll() is not None or second.poll() is not None)
    ended, running = (first, second) if first.poll() is not None else (second, first)
    check(ended.returncode == 0, f"the start that handed over ended with {ended.returncode}")
    wait_until("the icon in the tray", lambda: len(s.icons()) == 1)
    wait_until("the running copy's settings dialog", lambda: s.tuning(running.pid))
    check(running.poll() is None, f"the running copy ended with {running.returncode}")
    check(len(s.icons()) == 1, f"{len(s.icons())} icons in the tray")


SCENARIOS = {
    name: Scenario(body, Copies)
    for name, body in {
        "second_start_hands_over": second_start_hands_over,
        "dead_copy_leaves_nothing": dead_copy_leaves_nothing,
        "other_settings_independent": other_settings_independent,
        "hung_copy": hung_copy,
        "started_together": started_together,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS))

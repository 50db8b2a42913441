#!/usr/bin/python3
"""A desktop without a notification area (no tray host at all), used as a user would.

Usage: notification_e2e.py PROGRAM SCENARIO DESKTOP_ENTRY_IN [SCREENSHOT_DIR]
DESKTOP_ENTRY_IN is packaging/quorvalent.desktop.in, whose actions are run as a
launcher runs them. Each scenario starts a desktop of its own and ends it.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Scenario, main, wait_until  # noqa: E402
from notification_server import NotificationServer  # noqa: E402
from session import Copies, check, ended_with  # noqa: E402

import gi  # noqa: E402

gi.require_version("GLib", "2.0")
from gi.repository import GLib  # noqa: E402


class NoTray(Copies):
    def main_window(self, pid):
        """The program's main window while it shows a rest, else None."""
        for w in self.d.search("--onlyvisible", "--pid", str(pid), "--classname", "^quorvalent$"):
            if self.d.geometry(w)[2] == 785:
                return w
        return None

    def one_minute_interval(self):
        """A first run writes the defaults; the next runs with a one-minute work interval."""
        first = self.again(name="first-run")
        wait_until("the settings file", lambda: os.path.exists(self.hive) and self.hive_bytes())
        # Nothing on this desktop can close it but a signal.
        first.send_signal(signal.SIGTERM)
        first.wait()
        text = self.hive_bytes().decode("utf-8")
        check('"e1"=dword:0000001e' in text, "no stored work interval of 30 minutes")
        with open(self.hive, "w", encoding="utf-8") as f:
            f.write(text.replace('"e1"=dword:0000001e', '"e1"=dword:00000001'))

    def entry_actions(self, template):
        """The desktop entry's actions as a launcher runs them: {name: argv}."""
        with open(template, encoding="utf-8") as f:
            text = f.read()
        text = text.replace("@QV_EXEC@", '"' + self.exe + '"').replace("@QV_TRYEXEC@", self.exe)
        kf = GLib.KeyFile()
        kf.load_from_data(text, len(text.encode()), GLib.KeyFileFlags.NONE)
        try:
            names = kf.get_string_list("Desktop Entry", "Actions")
        except GLib.Error:
            names = []
        check(names, "the desktop entry has no actions")
        actions = {}
        for name in names:
            ok, argv = GLib.shell_parse_argv(kf.get_string(f"Desktop Action {name}", "Exec"))
            actions[name] = argv
        return actions

    def run(self, argv, name):
        """Starts argv as the session's launcher would, with this session's settings."""
        check(argv[0] == self.exe, f"the entry starts {argv[0]}")
        return self.again(name=name, args=argv[1:])


def rest_due_notification(s, _entry):
    """At the end of the work interval the reminder comes as a notification whose
    Start button begins a rest; the rest's show withdraws it."""
    server = NotificationServer(actions=True)
    s.one_minute_interval()
    started = time.monotonic()
    s.proc = s.again(name="program")
    server.pump_until("the rest-due notification", lambda: server.notified, timeout=100)
    waited = time.monotonic() - started
    check(waited > 55, f"the notification came {waited:.0f} s after start, not at the interval's end")
    n = server.notified[0]
    check(n["summary"] == "The rest for the eyes", f"its title reads {n['summary']!r}")
    check(n["body"] == "It's the time to relax your eyes.", f"its text reads {n['body']!r}")
    check(n["actions"] == ["start", "Start", "tuning", "Tuning"], f"its actions: {n['actions']}")
    check(n["app_name"] == "Quorvalent", f"it names {n['app_name']!r}")
    s.d.screenshot("rest_due_notification")
    # Another program's notification with an action of the same name: not ours.
    server.invoke(n["id"] + 1000, "tuning")
    server.invoke(n["id"], "start")
    server.pump_until("the rest's window", lambda: s.main_window(s.proc.pid))
    server.pump_until("the notification withdrawn", lambda: n["id"] in server.closed)
    check(not s.tuning(s.proc.pid), "another program's notification opened the settings")
    check(len(server.notified) == 1, f"{len(server.notified)} notifications came")
    s.d.screenshot("rest_due_notification_rest")
    check(s.proc.poll() is None, "the program ended")


def entry_actions(s, entry):
    """The desktop entry's actions reach the running copy, or start the program
    and then run; unknown arguments do nothing."""
    actions = s.entry_actions(entry)
    check(sorted(actions) == ["close", "start", "tuning"], f"the entry's actions: {sorted(actions)}")
    # No copy running: Tuning starts the program, which then opens its settings.
    s.proc = s.run(actions["tuning"], "tuning")
    wait_until("the settings dialog", lambda: s.proc.poll() is not None or s.tuning(s.proc.pid))
    check(s.proc.poll() is None, f"the program ended with {s.proc.returncode}")
    # The running copy takes Start, as its menu would with the dialog open: a rest.
    again = s.run(actions["start"], "start")
    check(ended_with(again) == 0, f"the start with Start ended with {again.returncode}")
    wait_until("the rest's window", lambda: s.main_window(s.proc.pid))
    s.d.screenshot("entry_actions_start")
    # A start with arguments the program does not know is a plain second start.
    plain = s.again(name="unknown", args=["--no-such-option", "--action=reboot"])
    check(ended_with(plain) == 0, f"the start with unknown arguments ended with {plain.returncode}")
    check(s.proc.poll() is None, "the running copy ended")
    # Close ends the running copy, and the start that asked for it.
    close = s.run(actions["close"], "close")
    check(ended_with(close) == 0, f"the start with Close ended with {close.returncode}")
    check(ended_with(s.proc) == 0, f"the running copy ended with {s.proc.returncode}")
    # No copy running: Start starts the program, which then begins a rest.
    s.proc = s.run(actions["start"], "cold-start")
    wait_until("the rest's window", lambda: s.proc.poll() is not None or s.main_window(s.proc.pid))
    check(s.proc.poll() is None, f"the program ended with {s.proc.returncode}")
    # The start-up's second close operation, a second after start, has not taken it away.
    shown = time.monotonic()
    wait_until("two seconds of the rest", lambda: time.monotonic() - shown > 2.0)
    check(s.main_window(s.proc.pid), "the rest went again after the start-up")
    close = s.run(actions["close"], "close-again")
    check(ended_with(close) == 0, f"the start with Close ended with {close.returncode}")
    check(ended_with(s.proc) == 0, f"the running copy ended with {s.proc.returncode}")


SCENARIOS = {
    name: Scenario(body, NoTray, tray_host=False)
    for name, body in {
        "rest_due_notification": rest_due_notification,
        "entry_actions": entry_actions,
    }.items()
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, extra=("DESKTOP_ENTRY_IN",)))

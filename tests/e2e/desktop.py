"""A virtual desktop for end-to-end tests, and the user's hands and eyes on it.

The harness starts Xvfb, a private D-Bus session with its accessibility bus,
a window manager and a tray host, then the program with a private
XDG_CONFIG_HOME; it ends every process it started, by process id. The tests
act as a user: clicks and keys through xdotool, pixels through ImageMagick,
and what menus and windows say through the accessibility bus (AT-SPI).
"""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


class Failure(Exception):
    pass


def wait_until(what, condition, timeout=20.0, interval=0.02):
    """Polls the condition until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Desktop:
    """Xvfb, D-Bus, accessibility bus, openbox and (optionally) trayer."""

    def __init__(self, tray_host=True, keep=None):
        self.tray_host = tray_host
        self.keep = keep  # a directory for screenshots, or None
        self.work = tempfile.mkdtemp(prefix="qv-e2e-")
        self.procs = []  # (name, Popen), ended in reverse order
        self.dbus_pid = None
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "DBUS_", "XDG_", "AT_SPI"))}
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["HOME"] = os.path.join(self.work, "home")
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.work, "run")
        os.makedirs(self.env["HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.panel = None
        self.state_listener = None

    # -- life cycle ------------------------------------------------------

    def __enter__(self):
        # A desktop whose parts did not all come up is started afresh: on a
        # busy machine a part now and then cannot reach its display at once.
        for attempt in range(3):
            try:
                self._start()
                return self
            except Failure as e:
                print(f"desktop: attempt {attempt + 1} failed: {e}", file=sys.stderr)
                self._stop()
            except BaseException:
                self.close()
                raise
        self.close()
        raise Failure("the virtual desktop did not start")

    def __exit__(self, *exc):
        self.close()

    def _running(self, what, condition):
        """The condition, failing at once when a part of the desktop has exited."""
        def check():
            for name, p in self.procs:
                if p.poll() is not None:
                    log = open(os.path.join(self.work, name + ".log")).read()[-300:]
                    raise Failure(f"{name} exited ({p.returncode}) while waiting for {what}: {log}")
            return condition()
        return wait_until(what, check)

    def _spawn(self, name, args, **kw):
        p = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.work, name + ".log"), "w"), **kw)
        self.procs.append((name, p))
        return p

    def _start(self):
        self._start_x()

        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, check=True,
                             capture_output=True, text=True).stdout
        for key in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
            m = re.search(key + r"='?([^';]+)'?;", out)
            if not m:
                raise Failure("dbus-launch gave no " + key)
            self.env[key] = m.group(1)
        self.dbus_pid = int(self.env.pop("DBUS_SESSION_BUS_PID"))
        # The harness's own AT-SPI client talks to this session.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.env["DISPLAY"]

        self._spawn("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Asked without starting it: a call to the name itself would have
        # the bus start a second launcher while ours is still starting.
        self._running("the accessibility bus", lambda: b"true" in subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"], env=self.env, capture_output=True).stdout)

        # The tray host first: it is known to stall when it meets a window
        # manager that is still starting.
        if self.tray_host:
            self.start_tray_host()

        self._spawn("openbox", ["openbox", "--sm-disable"])
        self._running("the window manager", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
            capture_output=True).stdout)

    def start_tray_host(self):
        """Starts trayer, the XEmbed tray host, and waits for its selection."""
        # The host now and then fails to open a display that has just come
        # up, and says so at once: it is started again.
        for attempt in range(5):
            trayer = self._spawn("trayer", [
                "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                "--width", "200", "--heighttype", "pixel", "--height", "32",
                "--transparent", "false"])
            panel = wait_until("the tray host's panel", lambda: trayer.poll() is not None or
                               self.search("--classname", "^panel$"))
            if trayer.poll() is None:
                self.panel = panel[0]
                break
            self.procs.remove(("trayer", trayer))
        else:
            raise Failure("the tray host did not start")
        # The host owns the tray selection once its panel is mapped.
        self._running("the tray selection", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--classname", "^panel$"],
            env=self.env, capture_output=True).returncode == 0)

    def stop_tray_host(self):
        """Ends trayer, as a panel that quits."""
        for name, p in list(self.procs):
            if name == "trayer":
                p.terminate()
                p.wait(5)
                self.procs.remove((name, p))
        self.panel = None

    def _start_x(self):
        # A display number picked at random, not the lowest free one: a
        # display just given up by the desktop before is left alone for its
        # late clients to go.
        first = random.randrange(20, 500)
        for number in range(first, first + 20):
            r, w = os.pipe()
            p = self._spawn("xvfb", ["Xvfb", f":{number}", "-displayfd", str(w), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"], pass_fds=(w,))
            os.close(w)
            with os.fdopen(r) as f:
                ready = f.readline().strip()
            if ready:
                self.env["DISPLAY"] = ":" + ready
                return
            p.wait()
            self.procs.remove(("xvfb", p))
        raise Failure("Xvfb did not start")

    def close(self):
        self._stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def _stop(self):
        for name, p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []
        if self.dbus_pid:
            started_by_bus = self._started_by_bus()
            for pid in [self.dbus_pid] + started_by_bus:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            self.dbus_pid = None

    def _started_by_bus(self):
        """Services our private bus started on request: they carry its address."""
        marker = ("DBUS_STARTER_ADDRESS=" + self.env["DBUS_SESSION_BUS_ADDRESS"]).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if marker in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    # -- the program -----------------------------------------------------

    def start_program(self, exe, config_home):
        # The program sends an accessibility event only while someone listens
        # for it, which it learns from the registry: asked as it starts, then
        # told of changes, late on a busy machine. A listener for every state
        # change, there before the program, has it send the menus' showing from
        # the start, whenever open_menu's own listener comes.
        if self.state_listener is None:
            self.state_listener = Atspi.EventListener.new(lambda event: None)
            self.state_listener.register("object:state-changed")
        env = dict(self.env)
        env["XDG_CONFIG_HOME"] = config_home
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        p = subprocess.Popen([exe], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.work, "program.log"), "a"))
        self.procs.append(("program", p))
        return p

    def program_log(self):
        path = os.path.join(self.work, "program.log")
        return open(path).read() if os.path.exists(path) else ""

    # -- eyes ------------------------------------------------------------

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True)

    def search(self, *args):
        out = self.run("xdotool", "search", *args).stdout
        return [int(w) for w in out.split()]

    def docked_icon(self):
        """The program's icon window inside the tray host: (id, x, y, w, h), or None."""
        tree = self.run("xwininfo", "-id", str(self.panel), "-tree").stdout
        m = re.search(r'(0x[0-9a-f]+) "[^"]*": \("quorvalent" "Quorvalent"\)\s+'
                      r'(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', tree)
        if not m:
            return None
        return (int(m.group(1), 16), int(m.group(4)), int(m.group(5)), int(m.group(2)),
                int(m.group(3)))

    def mapped(self, window):
        info = self.run("xwininfo", "-id", str(window)).stdout
        return "IsViewable" in info

    def geometry(self, window):
        info = self.run("xwininfo", "-id", str(window)).stdout
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))  # noqa: E731
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
                get("Height"))

    def screenshot(self, name):
        path = os.path.join(self.keep or self.work, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def pixels(self, x, y, w, h):
        """The screen's pixels in a rectangle, as (r, g, b) tuples in rows."""
        out = self.run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                       "-depth", "8", "txt:-").stdout
        rows = [[None] * w for _ in range(h)]
        for line in out.splitlines()[1:]:
            m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
            if m:
                px, py, r, g, b = map(int, m.groups())
                rows[py][px] = (r, g, b)
        return rows

    # -- hands -----------------------------------------------------------

    def click(self, x, y, button=1):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def key(self, *keys):
        self.run("xdotool", "key", *keys)

    # -- accessibility ---------------------------------------------------

    def open_menu(self, x, y, timeout=20.0):
        """Right-clicks at (x, y) and returns the popup menu that shows, as AT-SPI sees it."""
        return self.menu_after(lambda: self.click(x, y, 3), f"a right click at {x},{y}",
                               timeout)

    def menu_after(self, act, what, timeout=20.0):
        """Does act() and returns the popup menu that shows, as AT-SPI sees it."""
        shown = []

        def on_showing(event):
            if event.detail1 == 1 and event.source.get_role() == Atspi.Role.POPUP_MENU:
                shown.append(event.source)
                loop.quit()

        loop = GLib.MainLoop()
        listener = Atspi.EventListener.new(on_showing)
        listener.register("object:state-changed:showing")
        GLib.idle_add(lambda: (act(), False)[1])
        GLib.timeout_add(int(timeout * 1000), loop.quit)
        loop.run()
        listener.deregister("object:state-changed:showing")
        if not shown:
            raise Failure(f"no menu showed within {timeout} s of {what}")
        return shown[0]

    @staticmethod
    def items(menu):
        """The menu's items: (role name, text) in order."""
        return [(menu.get_child_at_index(i).get_role_name(), menu.get_child_at_index(i).get_name())
                for i in range(menu.get_child_count())]

    def choose(self, menu, text):
        """Clicks the menu item with that text where it is on the screen."""
        for i in range(menu.get_child_count()):
            item = menu.get_child_at_index(i)
            if item.get_name() == text:
                r = item.get_extents(Atspi.CoordType.SCREEN)
                self.click(r.x + r.width // 2, r.y + r.height // 2)
                return
        raise Failure(f"no item {text!r} in {self.items(menu)}")

    @staticmethod
    def showing(accessible):
        return accessible.get_state_set().contains(Atspi.StateType.SHOWING)

    @staticmethod
    def application(name="Quorvalent"):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None

    @staticmethod
    def texts(node, depth=0):
        """Every (role, name) under an accessible, depth first."""
        out = [(node.get_role_name(), node.get_name())]
        if depth < 8:
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    out += Desktop.texts(child, depth + 1)
        return out


def run_scenario(name, keep, body, tray_host=True):
    """Runs body(desktop) on a desktop of its own and returns the exit status.
    A failure is reported with the program's output and, when screenshots are
    kept, a screenshot named after the scenario; an old one goes first."""
    if keep:
        os.makedirs(keep, exist_ok=True)
        stale = os.path.join(keep, name + "_failed.png")
        if os.path.exists(stale):
            os.remove(stale)
    with Desktop(tray_host=tray_host, keep=keep) as d:
        try:
            body(d)
        except Failure as e:
            print(f"{name}: FAIL: {e}", file=sys.stderr)
            print("program's output:\n" + d.program_log(), file=sys.stderr)
            if keep:
                d.screenshot(name + "_failed")
            return 1
    print(f"{name}: ok")
    return 0


class Scenario:
    """One scenario of a script: body(session, *extra) on a desktop of its own,
    the session made by session(program, desktop)."""

    def __init__(self, body, session, tray_host=True):
        self.body = body
        self.session = session
        self.tray_host = tray_host


def main(doc, scenarios, extra=(), name_prefix=""):
    """The command line of every end-to-end script:
    PROGRAM SCENARIO [EXTRA...] [SCREENSHOT_DIR], where extra names what a
    script takes besides the program (the skin pictures' folder, say).
    Returns the exit status."""
    args = sys.argv[1:]
    need = 2 + len(extra)
    if len(args) < need or args[1] not in scenarios:
        usage = " ".join(["PROGRAM", "SCENARIO", *extra, "[SCREENSHOT_DIR]"])
        print(f"{doc}\nUsage: {usage}\nScenarios: {', '.join(scenarios)}", file=sys.stderr)
        return 2
    program = os.path.abspath(args[0])
    name = args[1]
    extras = args[2:need]
    keep = args[need] if len(args) > need else None
    s = scenarios[name]
    try:
        return run_scenario(name_prefix + name, keep,
                            lambda d: s.body(s.session(program, d), *extras),
                            tray_host=s.tray_host)
    except Failure as e:
        # A failure before the desktop was there to report it.
        print(f"{name_prefix + name}: FAIL: {e}", file=sys.stderr)
        return 1

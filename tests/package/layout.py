"""What an install of the program holds, and how to start the installed
program on a virtual desktop the way a desktop's launcher would."""

import json
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
from desktop import Desktop, Failure, wait_until  # noqa: E402,F401

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
RUNTIME_FILES = ("Quorvalent.avi", "QRVEE.html", "QRVER.html")


def expected_files(app_id):
    """Every file and link below the prefix, as paths relative to it."""
    files = {
        "bin/quorvalent",
        "lib/quorvalent/quorvalent",
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        "share/icons/hicolor/scalable/apps/quorvalent.svg",
        "share/man/man1/quorvalent.1.gz",
        "share/doc/quorvalent/copyright",
        "share/doc/quorvalent/changelog.gz",
    }
    files |= {f"lib/quorvalent/{name}" for name in RUNTIME_FILES}
    files |= {f"share/icons/hicolor/{s}x{s}/apps/quorvalent.png" for s in ICON_SIZES}
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_entry(path):
    """The desktop entry as GLib reads it (see desktop_entry_glib.py)."""
    out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "desktop_entry_glib.py"), path],
                         capture_output=True, text=True)
    check(out.returncode == 0, f"GLib cannot read {path}: {out.stderr}")
    return json.loads(out.stdout)


def run_quiet(args, what):
    """Runs a checker that must pass and say nothing."""
    out = subprocess.run(args, capture_output=True, text=True)
    check(out.returncode == 0 and not out.stdout.strip(),
          f"{what} complains ({out.returncode}):\n{out.stdout}{out.stderr}")


def validate_desktop_entry(path):
    run_quiet(["desktop-file-validate", path], "desktop-file-validate")


def validate_metainfo(path):
    # --no-net: the web addresses are checked for their form only.
    out = subprocess.run(["appstreamcli", "validate", "--no-net", "--strict", path],
                         capture_output=True, text=True)
    check(out.returncode == 0, f"appstreamcli validate fails:\n{out.stdout}{out.stderr}")


def start_from_entry(entry_path, keep=None):
    """Starts the program as a launcher reads the desktop entry, on a virtual
    desktop that looks like a Wayland session with XWayland (no platform
    chosen), and waits for its icon in the tray. Returns the icon."""
    entry = read_entry(entry_path)
    argv = entry["exec_argv"]
    check(len(argv) == 1 and os.path.isabs(argv[0]), f"Exec= starts {argv}")
    with Desktop(keep=keep) as d:
        env = dict(d.env)
        env["XDG_CONFIG_HOME"] = os.path.join(d.work, "config")
        env["XDG_SESSION_TYPE"] = "wayland"
        env["WAYLAND_DISPLAY"] = "wayland-quorvalent-test"  # no such compositor
        log = open(os.path.join(d.work, "program.log"), "w")
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        d.procs.append(("program", p))
        try:
            icon = wait_until("the icon in the tray",
                              lambda: p.poll() is not None or d.docked_icon())
            check(p.poll() is None, f"the program ended ({p.returncode}):\n{d.program_log()}")
            hive = os.path.join(env["XDG_CONFIG_HOME"], "Quorvalent", "hive.reg")
            wait_until("the settings file", lambda: os.path.exists(hive))
            # Left to itself Qt would have tried Wayland first in this session.
            check("wayland" not in d.program_log().lower(),
                  f"the program did not go straight to X11:\n{d.program_log()}")
            if keep:
                d.screenshot("installed_program")
            return icon
        except Failure:
            print("program's output:\n" + d.program_log(), file=sys.stderr)
            raise

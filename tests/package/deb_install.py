#!/usr/bin/python3
"""The Debian package installed with apt-get as a user would, the program
started from its installed path on a virtual desktop with its icon in the
tray, and the package removed again.

Usage: deb_install.py OUT_DIR VERSION APP_ID
Needs root, as on CI's fresh Debian machine; elsewhere it is skipped (exit
77). A machine that has the package installed already is left alone.
"""

import os
import subprocess
import sys

from layout import Failure, check, read_entry, start_from_entry

SKIP = 77
APT = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"]


def installed():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Status}", "quorvalent"],
                         capture_output=True, text=True)
    return out.stdout.strip() == "installed"


def apt(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    out = subprocess.run(APT + list(args), capture_output=True, text=True, env=env)
    check(out.returncode == 0, f"apt-get {' '.join(args)} failed:\n{out.stdout}{out.stderr}")


def main():
    out_dir, version, app_id = sys.argv[1:4]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                          text=True).stdout.strip()
    deb = os.path.join(os.path.abspath(out_dir), f"quorvalent_{version}_{arch}.deb")
    if os.geteuid() != 0:
        print("deb_install: skipped: installing a package needs root (CI runs as root)")
        return SKIP
    if installed():
        print("deb_install: skipped: quorvalent is installed on this machine already; "
              "remove it (apt-get purge quorvalent) to run this test")
        return SKIP
    if not os.path.exists(deb):
        print(f"deb_install: FAIL: no package {deb} (deb_package builds it)", file=sys.stderr)
        return 1
    # apt reads the file as its own unprivileged user where it can.
    os.chmod(os.path.dirname(deb), 0o755)
    try:
        apt("install", deb)
        check(installed(), "the package is not installed after apt-get install")
        exe = "/usr/lib/quorvalent/quorvalent"
        check(os.access(exe, os.X_OK), f"{exe} is missing")
        check(os.path.realpath("/usr/bin/quorvalent") == exe, "/usr/bin/quorvalent leads elsewhere")
        entry = f"/usr/share/applications/{app_id}.desktop"
        check(read_entry(entry)["exec_argv"] == ["/usr/bin/quorvalent"],
              "the installed desktop entry does not start /usr/bin/quorvalent")
        start_from_entry(entry)
    except Failure as e:
        print(f"deb_install: FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        if installed():
            try:
                apt("purge", "quorvalent")
            except Failure as e:
                print(f"deb_install: FAIL: {e}", file=sys.stderr)
                return 1
    left = [p for p in ("/usr/lib/quorvalent", "/usr/bin/quorvalent",
                        f"/usr/share/applications/{app_id}.desktop") if os.path.lexists(p)]
    if left:
        print(f"deb_install: FAIL: left behind after purge: {left}", file=sys.stderr)
        return 1
    print("deb_install: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

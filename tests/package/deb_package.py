#!/usr/bin/python3
"""The Debian package: built with CPack, its file list and dependencies
checked, lintian run on it (errors fail, the rest is shown), its tree
validated as the desktop's tools see it.

Usage: deb_package.py BUILD_DIR OUT_DIR VERSION APP_ID
The package is left in OUT_DIR for deb_install.py.
"""

import os
import re
import shutil
import subprocess
import sys

from layout import Failure, check, expected_files, run_quiet

# Libraries the program links, as dpkg-shlibdeps must find them.
LINKED = ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
          "libjpeg62-turbo", "libcanberra0")


def main():
    build, out_dir, version, app_id = sys.argv[1:5]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                          text=True).stdout.strip()
    deb = os.path.join(out_dir, f"quorvalent_{version}_{arch}.deb")
    try:
        shutil.rmtree(out_dir, ignore_errors=True)
        os.makedirs(out_dir)
        out = subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"),
                              "-B", out_dir], capture_output=True, text=True)
        check(out.returncode == 0, f"cpack failed:\n{out.stdout}{out.stderr}")
        check(os.path.exists(deb), f"no {os.path.basename(deb)} in {os.listdir(out_dir)}")
        shutil.rmtree(os.path.join(out_dir, "_CPack_Packages"), ignore_errors=True)

        field = lambda name: subprocess.run(  # noqa: E731
            ["dpkg-deb", "-f", deb, name], capture_output=True, text=True).stdout.strip()
        check(field("Package") == "quorvalent", "the package is not named quorvalent")
        check(field("Version") == version, f"the package's version is {field('Version')}")
        check(field("Architecture") == arch, f"the package is for {field('Architecture')}")
        depends = field("Depends")
        names = {re.match(r"\s*([a-z0-9.+-]+)", d).group(1) for d in depends.split(",")}
        missing = [lib for lib in LINKED if lib not in names]
        check(not missing, f"Depends: lacks {missing}: {depends}")
        check(all("(>=" in d for d in depends.split(",")),
              f"Depends: has an entry without a version: {depends}")
        recommends = {r.strip().split()[0] for r in field("Recommends").split(",") if r.strip()}
        for name, what in (("libcanberra-pulse", "the PulseAudio cue driver"),
                           ("qt6-translations-l10n", "Qt's translations of the system's texts"),
                           ("qt6-wayland", "Qt's Wayland platform plugin")):
            check(name in recommends, f"{what} ({name}) is not recommended: {recommends}")
        print("Depends: " + depends)
        print("Recommends: " + field("Recommends"))

        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True).stdout
        print(listing, end="")
        files, links = set(), {}
        for line in listing.splitlines():
            m = re.match(r"([-dl])(\S+) (\S+)/(\S+)\s+\d+ \S+ \S+ \./(\S+)(?: -> (\S+))?$", line)
            check(m, f"cannot read the listing line {line!r}")
            kind, mode, user, group, path, target = m.groups()
            check((user, group) == ("root", "root"), f"{path} belongs to {user}/{group}")
            if kind == "d":
                check(mode == "rwxr-xr-x", f"directory {path} has mode {mode}")
                continue
            check(path.startswith("usr/"), f"{path} is outside /usr")
            files.add(path[len("usr/"):])
            if kind == "l":
                links[path] = target
            else:
                want = "rwxr-xr-x" if path.endswith("lib/quorvalent/quorvalent") else "rw-r--r--"
                check(mode == want, f"{path} has mode {mode}, not {want}")
        expected = expected_files(app_id)
        check(files == expected, f"packaged files differ: missing {sorted(expected - files)}, "
              f"unexpected {sorted(files - expected)}")
        check(links == {"usr/bin/quorvalent": "../lib/quorvalent/quorvalent"},
              f"links: {links}")

        tree = os.path.join(out_dir, "tree")
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        run_quiet(["desktop-file-validate",
                   os.path.join(tree, f"usr/share/applications/{app_id}.desktop")],
                  "desktop-file-validate")
        out = subprocess.run(["appstreamcli", "validate-tree", "--no-net", "--strict", tree],
                             capture_output=True, text=True)
        check(out.returncode == 0, f"appstreamcli validate-tree fails:\n{out.stdout}{out.stderr}")
        shutil.rmtree(tree)

        # Lintian refuses to run as root unless told it may.
        lintian = ["lintian", "--fail-on", "error", "--display-info", "--tag-display-limit", "0"]
        if os.geteuid() == 0:
            lintian.append("--allow-root")
        out = subprocess.run(lintian + [deb], capture_output=True, text=True)
        print("lintian:\n" + (out.stdout + out.stderr or "(nothing)\n"), end="")
        check(out.returncode == 0, "lintian reports errors")
    except Failure as e:
        print(f"deb_package: FAIL: {e}", file=sys.stderr)
        return 1
    print(f"deb_package: ok: {deb}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

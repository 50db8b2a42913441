#!/usr/bin/python3
"""cmake --install into a temporary prefix, checked file by file; the desktop
entry and the metadata validated; the installed program started from the
path its desktop entry names, with its icon in the tray.

Usage: install_tree.py BUILD_DIR SOURCE_DIR APP_ID VERSION [SCREENSHOT_DIR]
"""

import filecmp
import gzip
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from layout import (ICON_SIZES, RUNTIME_FILES, Failure, check, expected_files, png_size,
                    read_entry, start_from_entry, validate_desktop_entry, validate_metainfo)


def installed_files(prefix):
    found = set()
    for root, dirs, files in os.walk(prefix):
        for d in dirs:
            path = os.path.join(root, d)
            mode = stat.S_IMODE(os.lstat(path).st_mode)
            check(os.path.islink(path) or mode == 0o755,
                  f"directory {os.path.relpath(path, prefix)} has mode {mode:o}")
        for name in files + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            found.add(os.path.relpath(os.path.join(root, name), prefix))
    return found


def check_metainfo(path, source, app_id, version):
    """What validation does not know: this release, both languages, and
    screenshots that the repository holds."""
    root = ET.parse(path).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    check(root.findtext("id") == app_id, "the metadata names another program")
    check(root.find("launchable").text == f"{app_id}.desktop", "the launchable is not our entry")
    releases = [r.get("version") for r in root.iter("release")]
    check(releases[:1] == [version], f"the latest release is {releases}, not {version}")
    paragraphs = root.find("description").findall("p")
    check({p.get(lang) for p in paragraphs} == {None, "ru"}, "the description is not in both languages")
    check(root.find("content_rating") is not None, "no content rating")
    shots = [os.path.basename(i.text) for i in root.iter("image")]
    check(shots, "no screenshots")
    for name in shots:
        check(os.path.exists(os.path.join(source, "packaging", "screenshots", name)),
              f"screenshot {name} is not in packaging/screenshots/")


def main():
    build, source, app_id, version = sys.argv[1:5]
    keep = sys.argv[5] if len(sys.argv) > 5 else None
    work = tempfile.mkdtemp(prefix="qv-install-")
    # Quoting rules are only tried by a path that needs them.
    prefix = os.path.join(work, "my programs 100%", "usr")
    try:
        out = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                             capture_output=True, text=True)
        check(out.returncode == 0, f"cmake --install failed:\n{out.stdout}{out.stderr}")

        files = installed_files(prefix)
        expected = expected_files(app_id)
        check(files == expected, f"installed files differ: missing {sorted(expected - files)}, "
              f"unexpected {sorted(files - expected)}")

        exe = os.path.join(prefix, "lib/quorvalent/quorvalent")
        link = os.path.join(prefix, "bin/quorvalent")
        check(os.path.islink(link) and os.readlink(link) == "../lib/quorvalent/quorvalent",
              f"bin/quorvalent is not the relative link to the program")
        check(os.path.realpath(link) == os.path.realpath(exe), "bin/quorvalent leads elsewhere")
        with open(exe, "rb") as f:
            check(f.read(4) == b"\x7fELF", "the program is not an executable")
        check(stat.S_IMODE(os.stat(exe).st_mode) == 0o755, "the program is not mode 755")
        for name in RUNTIME_FILES:
            check(filecmp.cmp(os.path.join(source, "res", "video" if name.endswith(".avi")
                                           else "help", name),
                              os.path.join(prefix, "lib/quorvalent", name), shallow=False),
                  f"{name} is not the file of res/")
        for size in ICON_SIZES:
            path = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/quorvalent.png")
            check(png_size(path) == (size, size), f"the {size} px icon is {png_size(path)}")
        for name in expected:
            path = os.path.join(prefix, name)
            if name not in ("bin/quorvalent", "lib/quorvalent/quorvalent"):
                mode = stat.S_IMODE(os.stat(path).st_mode)
                check(mode == 0o644, f"{name} has mode {mode:o}")
        for name in ("share/man/man1/quorvalent.1.gz", "share/doc/quorvalent/changelog.gz"):
            with gzip.open(os.path.join(prefix, name)) as f:
                check(f.read(), f"{name} is empty")

        entry = os.path.join(prefix, f"share/applications/{app_id}.desktop")
        validate_desktop_entry(entry)
        parsed = read_entry(entry)
        group = parsed["groups"]["Desktop Entry"]
        check(parsed["exec_argv"] == [link], f"Exec= starts {parsed['exec_argv']}, not {link}")
        check(group.get("TryExec") == link, f"TryExec= is {group.get('TryExec')}")
        for key in ("Name", "Comment", "Comment[ru]", "Icon", "Categories"):
            check(group.get(key), f"the desktop entry has no {key}=")
        check("Utility" in group["Categories"].split(";"), "not in the Utility category")
        # The tray menu's three commands, on the program's icon in the launcher.
        check(group.get("Actions") == "start;tuning;close;", f"Actions= is {group.get('Actions')}")
        names = {"start": ("Start", "Запустить"), "tuning": ("Tuning", "Настройки..."),
                 "close": ("Close", "Выгрузить")}
        for action, (english, russian) in names.items():
            values = parsed["groups"].get(f"Desktop Action {action}", {})
            check((values.get("Name"), values.get("Name[ru]")) == (english, russian),
                  f"the action {action} is named {values}")
            argv = parsed["action_argv"].get(action)
            check(argv == [link, f"--action={action}"], f"the action {action} starts {argv}")

        metainfo = os.path.join(prefix, f"share/metainfo/{app_id}.metainfo.xml")
        validate_metainfo(metainfo)
        check_metainfo(metainfo, source, app_id, version)

        start_from_entry(entry, keep)
    except Failure as e:
        print(f"install_tree: FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("install_tree: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

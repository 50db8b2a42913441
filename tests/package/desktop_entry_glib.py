#!/usr/bin/python3
"""A desktop entry as GLib reads it, for tests that check ours against a
parser other than our own.

Usage: desktop_entry_glib.py FILE
Prints JSON: {"groups": {group: {key: value}}, "exec_argv": [...],
"action_argv": {action: [...]}}, where the values are unescaped as GLib
unescapes strings, exec_argv is the [Desktop Entry] group's Exec= split as
GLib's launcher splits it (shell quoting, then "%%" read as "%"), and
action_argv the same for each [Desktop Action NAME] group. Exits 2 when GLib cannot load the file,
3 when the GLib bindings are missing.
"""

import json
import sys

try:
    import gi

    gi.require_version("GLib", "2.0")
    from gi.repository import GLib
except (ImportError, ValueError) as e:
    print(f"no GLib bindings: {e}", file=sys.stderr)
    sys.exit(3)


def read(path):
    kf = GLib.KeyFile()
    try:
        kf.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS
                          | GLib.KeyFileFlags.KEEP_COMMENTS)
    except GLib.Error as e:
        print(f"GLib cannot load {path}: {e.message}", file=sys.stderr)
        sys.exit(2)
    groups = {}
    for group in kf.get_groups()[0]:
        values = {}
        for key in kf.get_keys(group)[0]:
            try:
                values[key] = kf.get_string(group, key)
            except GLib.Error:
                values[key] = kf.get_value(group, key)
        groups[group] = values
    def split(exec_line):
        if not exec_line:
            return []
        ok, args = GLib.shell_parse_argv(exec_line)
        return [a.replace("%%", "%") for a in args]

    actions = {group[len("Desktop Action "):]: split(values.get("Exec"))
               for group, values in groups.items() if group.startswith("Desktop Action ")}
    return {"groups": groups, "exec_argv": split(groups.get("Desktop Entry", {}).get("Exec")),
            "action_argv": actions}


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(1)
    json.dump(read(sys.argv[1]), sys.stdout, ensure_ascii=False)

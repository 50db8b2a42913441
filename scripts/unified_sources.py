#!/usr/bin/env python3
"""Groups the given sources by their compile flags, up to eight a group, and
writes for each group a source that includes them all, with its compile
command, so that a tool parses the Qt headers once a group rather than once
a file. Libraries that compile with the same flags (the same Qt modules, no
moc of their own) share groups, a library's sources side by side: two such
sources must not define the same name in their anonymous namespaces.

The files are named UnifiedSource-*: the static analyser treats the sources
such a file includes directly as its own code, not as headers, and checks
them as thoroughly as it would alone.

usage: unified_sources.py BUILD_DIR OUT_DIR SOURCE...
Writes OUT_DIR/compile_commands.json and prints the unified files, the
largest group first.
"""
import json
import os
import re
import shlex
import sys

GROUP = 8


def main() -> int:
    build, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    wanted = {os.path.realpath(s) for s in sources}
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)

    by_flags: dict[tuple, list[tuple[str, str, list[str], str]]] = {}
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path not in wanted:
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        obj = args[args.index("-o") + 1]
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
        if not m:
            sys.exit(f"unified_sources: no target in {obj}")
        flags = list(args)
        del flags[flags.index("-o"):flags.index("-o") + 2]
        del flags[flags.index("-c"):flags.index("-c") + 2]
        by_flags.setdefault((tuple(flags), e["directory"]), []).append(
            (m.group(1), path, args, e["directory"]))
        wanted.discard(path)
    if wanted:
        sys.exit("unified_sources: not compiled in " + build + ": " + " ".join(sorted(wanted)))

    os.makedirs(out, exist_ok=True)
    commands, groups = [], []
    for members in sorted(by_flags.values(), key=lambda ms: min(ms)):
        members.sort()
        # Every member of a group shares its flags: take the first one's.
        for n in range(0, len(members), GROUP):
            group = members[n:n + GROUP]
            name = f"UnifiedSource-{group[0][0]}-{n // GROUP}.cpp"
            unified = os.path.join(os.path.realpath(out), name)
            text = "".join(f'#include "{path}"\n' for _, path, _, _ in group)
            with open(unified, "w", encoding="utf-8") as f:
                f.write(text)
            args = list(group[0][2])
            args[args.index("-o") + 1] = unified + ".o"
            args[args.index("-c") + 1] = unified
            commands.append({"directory": group[0][3], "arguments": args, "file": unified})
            groups.append((len(group), unified))
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(commands, f, indent=1)
    for _, unified in sorted(groups, key=lambda g: -g[0]):
        print(unified)
    return 0


if __name__ == "__main__":
    sys.exit(main())

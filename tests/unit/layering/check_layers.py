#!/usr/bin/env python3
"""Checks that the program's libraries are layered as LINKS says.

Every #include "..." in src/ names a header; the header belongs to a library
(the one that lists it or its .cpp, else its folder's, see owner()). A file
may include a header of its own library or of a library its library links,
directly or through others. Everything lives under one include root, so the
compiler would accept an include that climbs a layer; this check does not.

LINKS mirrors the target_link_libraries of src/ (the libraries of this
program only). Given the link graph CMake exported at configure time
(--graph), the check also fails where the two differ, so the table cannot
drift from the build: a new link is a new line here, in the open.

Usage: check_layers.py SOURCE_DIR [--graph FILE]
"""

import argparse
import pathlib
import re
import sys

PLATFORM_ALL = [
    "qv_platform_base", "qv_platform_time", "qv_platform_store",
    "qv_platform_media", "qv_platform_desktop", "qv_platform_dialogs",
]

# Library -> the libraries it links directly.
LINKS = {
    "qv_platform_base": [],
    "qv_platform_time": [],
    "qv_platform_store": [],
    "qv_platform_media": ["qv_platform_base", "qv_platform_time"],
    "qv_platform_x11": [],
    "qv_platform_desktop": ["qv_platform_x11"],
    "qv_platform_dialogs": ["qv_platform_base", "qv_platform_media", "qv_platform_x11"],
    "qv_platform_instance": [],
    "qv_platform_doubles": ["qv_platform_base", "qv_platform_time", "qv_platform_media",
                            "qv_platform_desktop", "qv_platform_dialogs",
                            "qv_platform_instance"],
    "qv_platform": PLATFORM_ALL,
    "qv_texts": [],
    "qv_settings": ["qv_platform_base", "qv_platform_store", "qv_texts"],
    "qv_ui": [],
    "qv_cycle": ["qv_platform_base", "qv_platform_time", "qv_settings", "qv_ui"],
    "qv_animation": ["qv_platform_base", "qv_platform_time", "qv_settings", "qv_ui"],
    "qv_widgets": ["qv_platform_media"],
    "qv_skin": ["qv_settings"],
    "qv_lang": ["qv_texts", "qv_widgets", "qv_skin", "qv_settings", "qv_ui", "qv_platform"],
    "qv_exercise": ["qv_lang", "qv_widgets", "qv_skin", "qv_texts", "qv_cycle", "qv_settings",
                    "qv_ui", "qv_platform"],
    "qv_prompt": ["qv_lang", "qv_texts", "qv_cycle", "qv_settings", "qv_ui", "qv_platform"],
    "qv_settings_dialog": ["qv_lang", "qv_texts", "qv_widgets", "qv_cycle", "qv_settings", "qv_ui",
                           "qv_platform"],
    "qv_app": ["qv_settings_dialog", "qv_prompt", "qv_exercise", "qv_animation", "qv_lang",
               "qv_skin", "qv_widgets", "qv_texts", "qv_cycle", "qv_settings", "qv_ui",
               "qv_platform", "qv_platform_instance", "qv_resources"],
    "quorvalent": ["qv_app", "qv_platform", "qv_platform_instance"],
}

# A header that no library lists, and whose .cpp none lists either, belongs
# to its folder's library.
FOLDERS = {
    "app": "qv_app",
    "animation": "qv_animation",
    "cycle": "qv_cycle",
    "prompt": "qv_prompt",
    "exercise": "qv_exercise",
    "lang": "qv_lang",
    "skin": "qv_skin",
    "texts": "qv_texts",
    "ui": "qv_ui",
    "settings": "qv_settings",
    "settings_dialog": "qv_settings_dialog",
    "widgets": "qv_widgets",
}

# The application object and the main window are the wiring's own: the other
# windows and parts of the program, in the same library, reach them only
# through their ports.
WIRING_HEADERS = {"app/app.h", "app/main_window.h"}


def may_include_wiring(rel):
    return rel.startswith("app/") or rel == "main.cpp"


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def closure(lib, links):
    seen, todo = set(), [lib]
    while todo:
        for dep in links.get(todo.pop(), []):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def read_graph(path, src):
    """The exported graph: 'target<TAB>deps,..<TAB>sources,..' per line."""
    links, listed = {}, {}
    for line in pathlib.Path(path).read_text().splitlines():
        if not line.strip():
            continue
        name, deps, sources = (line.split("\t") + ["", ""])[:3]
        names = set()
        for dep in deps.split(","):
            # Generator expressions and the directory marker CMake adds to a
            # link made in another folder ("qv_x::@(0x...)") are not names.
            for m in re.finditer(r"\b(qv_\w+|quorvalent)\b", dep.split("::@")[0]):
                names.add(m.group(1))
        links[name] = sorted(names)
        for s in filter(None, sources.split(",")):
            p = pathlib.Path(s)
            try:
                listed[p.resolve().relative_to(src.resolve()).as_posix()] = name
            except ValueError:
                pass
    return links, listed


def owner(rel, listed):
    """The library a file under src/ belongs to, or None."""
    if rel in listed:
        return listed[rel]
    stem = rel.rsplit(".", 1)[0]
    for ext in (".cpp", ".h"):
        if stem + ext in listed:
            return listed[stem + ext]
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "qv_platform_" + parts[1]
    return FOLDERS.get(parts[0]) if len(parts) > 1 else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source_dir")
    ap.add_argument("--graph")
    args = ap.parse_args()
    src = pathlib.Path(args.source_dir) / "src"
    errors = []

    listed = {}
    if args.graph:
        built, listed = read_graph(args.graph, src)
        for lib in sorted(set(built) | set(LINKS)):
            if lib not in built:
                errors.append(f"{lib}: in the table but not a library of src/")
            elif lib not in LINKS:
                errors.append(f"{lib}: a library of src/ missing from the table "
                              f"(it links {', '.join(built[lib]) or 'nothing of ours'})")
            elif sorted(built[lib]) != sorted(LINKS[lib]):
                errors.append(f"{lib}: CMake links {', '.join(sorted(built[lib])) or 'nothing'}; "
                              f"the table says {', '.join(sorted(LINKS[lib])) or 'nothing'}")

    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        rel = path.relative_to(src).as_posix()
        lib = owner(rel, listed)
        if lib is None:
            errors.append(f"src/{rel}: belongs to no library (list it, or its folder)")
            continue
        reach = closure(lib, LINKS) | {lib}
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            inc = m.group(1)
            if not (src / inc).is_file():
                continue  # not a header of src/ (generated, or beside a test)
            line = text.count("\n", 0, m.start()) + 1
            if inc in WIRING_HEADERS and not may_include_wiring(rel):
                errors.append(f"src/{rel}:{line}: includes \"{inc}\"; outside app/ the "
                              f"windows are reached through their ports")
                continue
            target = owner(inc, listed)
            if target is not None and target not in reach:
                errors.append(f"src/{rel}:{line}: includes \"{inc}\" of {target}, "
                              f"which {lib} does not link")

    for e in errors:
        print(e)
    if errors:
        print(f"layering: {len(errors)} problem(s)")
        return 1
    print(f"layering: {len(files)} files, {len(LINKS)} libraries, no include climbs a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the program's libraries are layered as ARCHITECTURE.md draws them.

A file's library is answered by its path: src/main.cpp belongs to the
program, quorvalent; a file in src/<path>/ to qv_<path, "/" as "_">.

The libraries' links are the layer drawing of ARCHITECTURE.md, the fenced
block "```layers" under "## Layers", top layer first:

    qv_lang (src/lang/) -> texts, widgets, skin, settings, ui,
                           platform
        the interface language: captions, the language dialog, help

A library, its folder in parentheses, and after the arrow the libraries it
links directly, without their "qv_" (a line that ends in a comma goes on
below); then, indented, at least one line of what it is. A library without
links has no arrow. A library outside src/ (the resources) may be drawn as
a leaf, so that a link to it can be drawn too.

Every #include "..." in src/ names a header; a file may include a header of
its own library or of a library its library reaches through the drawn links.
Everything lives under one include root, so the compiler would accept an
include that climbs a layer; this check does not. A link drawn upwards, a
cycle of links or a cycle of folders in the includes is an error too.

Given the link graph CMake exported at configure time (--graph), the check
also fails where the drawing and CMake differ (a link, or a library, missing
on either side), where a library lists a source outside its own folder, and
where a folder of sources has no library of its name. So the drawing cannot
drift from the build: a new link is a new word in the drawing, in the open.

Usage: check_layers.py SOURCE_DIR [--graph FILE]
"""

import argparse
import dataclasses
import pathlib
import re
import sys

PROGRAM = "quorvalent"
PREFIX = "qv_"
DOCUMENT = "ARCHITECTURE.md"
SECTION = "## Layers"
FENCE = "```layers"

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
ENTRY = re.compile(r"^(\S+)\s+\(([^()\s]+)\)\s*(?:->\s*(.*?))?\s*$")
NAME = re.compile(r"^[A-Za-z_]\w*$")
OUR_NAME = re.compile(rf"\b({PREFIX}\w+|{PROGRAM})\b")
SOURCE_SUFFIXES = (".h", ".cpp")


def library_of(folder):
    """The library a folder under src/ ("" for src/ itself, "platform/base") holds."""
    return PROGRAM if folder == "" else PREFIX + folder.replace("/", "_")


def folder_of(rel):
    """The folder under src/ of a file given relative to src/ ("" for the root)."""
    return rel.rsplit("/", 1)[0] if "/" in rel else ""


@dataclasses.dataclass
class Library:
    name: str
    place: str  # as drawn, relative to the repository: "src/app/", "src/main.cpp", "res/"
    line: int
    links: list
    about: list = dataclasses.field(default_factory=list)

    @property
    def folder(self):
        """The folder relative to the repository, with a trailing "/"."""
        return self.place if self.place.endswith("/") else self.place.rsplit("/", 1)[0] + "/"

    @property
    def src_folder(self):
        """The folder relative to src/ ("" for src/), or None outside src/."""
        if self.folder == "src/":
            return ""
        if self.folder.startswith("src/"):
            return self.folder[len("src/"):-1]
        return None


def read_drawing(root, errors):
    """The drawn libraries, top first, from the layers block of the document."""
    doc = root / DOCUMENT
    if not doc.is_file():
        errors.append(f"{DOCUMENT}: missing; it holds the layer drawing")
        return []
    lines = doc.read_text(encoding="utf-8").splitlines()
    try:
        start = lines.index(SECTION)
        first = next(i for i in range(start + 1, len(lines))
                     if lines[i].strip() == FENCE or lines[i].startswith("## "))
    except (ValueError, StopIteration):
        first = None
    if first is None or lines[first].strip() != FENCE:
        errors.append(f"{DOCUMENT}: no {FENCE} block under \"{SECTION}\"")
        return []

    def where(i):
        return f"{DOCUMENT}:{i + 1}"

    drawn, current, goes_on = [], None, False
    for i in range(first + 1, len(lines)):
        text = lines[i].rstrip()
        if text.strip() == "```":
            break
        if not text.strip():
            goes_on = False
            continue
        if text[0].isspace():
            if current is None:
                errors.append(f"{where(i)}: an indented line before the first library")
            elif goes_on:
                current.links += split_links(text)
                goes_on = text.endswith(",")
            else:
                current.about.append(text.strip())
            continue
        m = ENTRY.match(text)
        if not m:
            errors.append(f"{where(i)}: not a line of the drawing: \"{text}\" "
                          f"(wanted: library (folder) -> links)")
            current, goes_on = None, False
            continue
        current = Library(m.group(1), m.group(2), i + 1, split_links(m.group(3) or ""))
        goes_on = (m.group(3) or "").endswith(",")
        drawn.append(current)
    else:
        errors.append(f"{DOCUMENT}: the {FENCE} block is not closed")
    return drawn


def split_links(text):
    names = [w.strip() for w in text.split(",")]
    return [w if w.startswith(PREFIX) else PREFIX + w for w in names if w and w != "-"]


def check_drawing(root, drawn, errors):
    """Each drawn line against the folders; returns name -> Library."""
    libs = {}
    for lib in drawn:
        at = f"{DOCUMENT}:{lib.line}: {lib.name}"
        if lib.name in libs:
            errors.append(f"{at}: drawn twice (also at line {libs[lib.name].line})")
            continue
        libs[lib.name] = lib
        if not lib.about:
            errors.append(f"{at}: say below it, indented, what it is")
        if not (root / lib.place).exists():
            errors.append(f"{at}: {lib.place} does not exist")
        if lib.src_folder is None:
            if lib.links:
                errors.append(f"{at}: a library outside src/ is drawn as a leaf, "
                              f"without links")
        elif library_of(lib.src_folder) != lib.name:
            errors.append(f"{at}: the library of {lib.folder} is "
                          f"{library_of(lib.src_folder)}")
        for dep in lib.links:
            if not NAME.match(dep):
                errors.append(f"{at}: \"{dep}\" is not a library's name")
    position = {lib.name: i for i, lib in enumerate(drawn)}
    cyclic = set()
    for cycle in cycles({n: [d for d in lib.links if d in libs] for n, lib in libs.items()}):
        cyclic |= set(cycle)
        errors.append(f"{DOCUMENT}: the drawing has a cycle of links: "
                      f"{' -> '.join(cycle + [cycle[0]])}")
    for name, lib in libs.items():
        for dep in lib.links:
            if dep not in libs:
                errors.append(f"{DOCUMENT}:{lib.line}: {name} links {dep}, "
                              f"which the drawing does not show")
            elif position[dep] < position[name] and not {name, dep} <= cyclic:
                errors.append(f"{DOCUMENT}:{lib.line}: {name} links {dep}, drawn above it: "
                              f"draw the top layer first")
    return libs


def cycles(graph):
    """One cycle through each strongly connected part of more than one node
    (or of one node with a loop), each as the list of its nodes."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        # Tarjan's algorithm; the graphs are small enough for recursion.
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1 or v in graph.get(v, []):
                found.append(cycle_in(graph, set(part), min(part)))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(found)


def cycle_in(graph, part, start):
    """A shortest cycle from start back to it, inside part."""
    paths, seen = [[start]], {start}
    while paths:
        path = paths.pop(0)
        for w in sorted(graph.get(path[-1], [])):
            if w == start:
                return path
            if w in part and w not in seen:
                seen.add(w)
                paths.append(path + [w])
    return [start]


def closure(lib, libs):
    seen, todo = {lib}, [lib]
    while todo:
        current = libs.get(todo.pop())
        for dep in current.links if current else []:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def read_graph(path):
    """The exported graph, 'target<TAB>deps,..<TAB>sources,..' per line:
    target -> (our libraries it links, its sources)."""
    graph = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if not line.strip():
            continue
        name, deps, sources = (line.split("\t") + ["", ""])[:3]
        names = set()
        for dep in deps.split(","):
            # Generator expressions and the directory marker CMake adds to a
            # link made in another folder ("qv_x::@(0x...)") are not names.
            names.update(OUR_NAME.findall(dep.split("::@")[0]))
        graph[name] = (sorted(names), [s for s in sources.split(",") if s])
    return graph


def binary_dir(graph_path):
    """The build tree the graph was written in (generated sources live there)."""
    for folder in pathlib.Path(graph_path).resolve().parents:
        if (folder / "CMakeCache.txt").is_file():
            return folder
    return None


def check_graph(root, libs, graph, build, folders, errors):
    """The drawing and the source folders against CMake's graph."""
    drawn_here = {n for n, lib in libs.items() if lib.src_folder is not None}
    for name in sorted(set(graph) | drawn_here):
        if name not in libs:
            links = ", ".join(graph[name][0]) or "nothing of ours"
            errors.append(f"{name}: a library of src/ that the drawing does not show "
                          f"(CMake links {links})")
            continue
        if name not in graph:
            errors.append(f"{DOCUMENT}:{libs[name].line}: {name}: drawn, but CMake builds "
                          f"no such library in src/")
            continue
        built, lib = set(graph[name][0]), libs[name]
        for dep in sorted(built - set(lib.links)):
            errors.append(f"{DOCUMENT}:{lib.line}: {name}: CMake links {dep}, "
                          f"the drawing does not")
        for dep in sorted(set(lib.links) - built):
            errors.append(f"{DOCUMENT}:{lib.line}: {name}: the drawing links {dep}, "
                          f"CMake does not")
        for source in graph[name][1]:
            path = pathlib.Path(source).resolve()
            if build is not None and build in path.parents:
                continue  # generated at build time
            try:
                rel = path.relative_to(root.resolve()).as_posix()
            except ValueError:
                rel = source
            if rel.rsplit("/", 1)[0] + "/" != lib.folder:
                errors.append(f"{name}: lists {rel}, outside its folder {lib.folder}")
    for folder in sorted(folders):
        if library_of(folder) not in graph:
            errors.append(f"src/{folder + '/' if folder else ''}: holds sources, but CMake "
                          f"builds no library {library_of(folder)}")


def check(root, graph_path=None):
    """Every problem found, and a line that sums up the check."""
    root = pathlib.Path(root)
    src = root / "src"
    errors = []
    libs = check_drawing(root, read_drawing(root, errors), errors)

    files = sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())
    rels = [p.relative_to(src).as_posix() for p in files]
    folders = {folder_of(rel) for rel in rels}
    for folder in sorted(folders):
        name = library_of(folder)
        here = f"src/{folder}/" if folder else "src/"
        if name not in libs:
            errors.append(f"{here}: holds sources, but the drawing shows no {name}")
        elif libs[name].folder != here:
            errors.append(f"{here}: holds sources of {name}, which the drawing "
                          f"gives {libs[name].folder}")

    if graph_path:
        check_graph(root, libs, read_graph(graph_path), binary_dir(graph_path), folders,
                    errors)

    folder_links = {}
    for path, rel in zip(files, rels):
        folder = folder_of(rel)
        lib = library_of(folder)
        reach = closure(lib, libs)
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            inc = header_in_src(src, path, m.group(1))
            if inc is None:
                continue  # not a header of src/ (generated, or beside a test)
            line = text.count("\n", 0, m.start(1)) + 1
            target_folder = folder_of(inc)
            if target_folder != folder:
                folder_links.setdefault(folder, {}).setdefault(target_folder,
                                                               f"src/{rel}:{line}")
            target = library_of(target_folder)
            if lib in libs and target not in reach:
                errors.append(f"src/{rel}:{line}: includes \"{m.group(1)}\" of {target}, "
                              f"which {lib} does not reach")
    for cycle in cycles(folder_links):
        steps = [f"{folder_links[a][b]} ({a or 'src'}/ -> {b or 'src'}/)"
                 for a, b in zip(cycle, cycle[1:] + cycle[:1])]
        errors.append(f"the includes make a cycle of folders: {'; '.join(steps)}")

    against = ", held against CMake's graph" if graph_path else ""
    return errors, (f"layering: {len(files)} files, {len(libs)} libraries{against}, "
                    f"no include climbs a layer")


def header_in_src(src, path, written):
    """The included file relative to src/, found as the compiler finds a quoted
    include (beside the including file, then at the include root), or None."""
    for base in (path.parent, src):
        candidate = (base / written).resolve()
        if candidate.is_file():
            try:
                return candidate.relative_to(src.resolve()).as_posix()
            except ValueError:
                return None
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source_dir")
    ap.add_argument("--graph")
    args = ap.parse_args()
    errors, summary = check(args.source_dir, args.graph)
    for e in errors:
        print(e)
    if errors:
        print(f"layering: {len(errors)} problem(s)")
        return 1
    print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())

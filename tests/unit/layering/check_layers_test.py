#!/usr/bin/env python3
"""The layering check on small trees with one fault planted each, and on the
real tree (QV_SOURCE_DIR, with CMake's graph QV_LINK_GRAPH when given)."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

CHECKER = pathlib.Path(__file__).resolve().parent / "check_layers.py"

# A program, its wiring, one library of logic, one of the platform, and the
# resources outside src/.
FILES = {
    "src/main.cpp": '#include "app/app.h"\n',
    "src/app/app.h": '#pragma once\n#include "core/core.h"\n',
    "src/app/app.cpp": '#include "app/app.h"\n#include "platform/base/value.h"\n'
                       '#include <QWidget>\n',
    "src/core/core.h": '#pragma once\n#include "platform/base/value.h"\n',
    "src/core/core.cpp": '#include "core/core.h"\n#include "core_parts.h"\n',
    "src/core/core_parts.h": "#pragma once\n",
    "src/platform/base/value.h": "#pragma once\n",
    "res/picture.txt": "",
}

DRAWING = """\
# Architecture

## Layers

Some words.

```layers
quorvalent (src/main.cpp) -> app
    the program

qv_app (src/app/) -> core,
                     resources
    the wiring
qv_core (src/core/) -> platform_base
    the logic
qv_platform_base (src/platform/base/)
    plain values
qv_resources (res/)
    pictures
```

## Ports

```layers
not the drawing
```
"""

# Target -> (links as CMake writes them, sources under the fixture).
GRAPH = {
    "quorvalent": ("qv_app", ["src/main.cpp"]),
    "qv_app": ("qv_core::@(0x5581),qv_resources,Qt6::Widgets", ["src/app/app.cpp", "src/app/app.h"]),
    "qv_core": ("$<LINK_ONLY:qv_platform_base>,Qt6::Core",
                ["src/core/core.cpp", "src/core/core.h", "src/core/core_parts.h"]),
    "qv_platform_base": ("", ["src/platform/base/value.h"]),
}


class Tree:
    """A fixture tree in a temporary folder, with the graph written in its build/."""

    def __init__(self, files=None, drawing=DRAWING, graph=None):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)
        for rel, text in (FILES if files is None else files).items():
            path = self.root / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        (self.root / "ARCHITECTURE.md").write_text(drawing)
        build = self.root / "build"
        build.mkdir()
        (build / "CMakeCache.txt").write_text("")
        self.graph = build / "link_graph.txt"
        rows = []
        for name, (links, sources) in (GRAPH if graph is None else graph).items():
            paths = ",".join(str(self.root / s) for s in sources)
            rows.append(f"{name}\t{links}\t{paths}\n")
        self.graph.write_text("".join(rows))

    def errors(self, with_graph=True):
        try:
            return check_layers.check(self.root, self.graph if with_graph else None)[0]
        finally:
            self.tmp.cleanup()


def with_file(rel, text):
    return {**FILES, rel: text}


def with_graph(name, links=None, sources=None):
    old_links, old_sources = GRAPH.get(name, ("", []))
    row = (old_links if links is None else links, old_sources if sources is None else sources)
    return {**GRAPH, name: row}


class CleanTree(unittest.TestCase):
    def test_the_fixture_passes_with_and_without_the_graph(self):
        self.assertEqual(Tree().errors(with_graph=False), [])
        self.assertEqual(Tree().errors(), [])

    def test_the_command_says_so_by_its_exit_status(self):
        for files, status, last in ((FILES, 0, "no include climbs a layer"),
                                    (with_file("src/core/core.h", '#include "app/app.h"\n'), 1,
                                     "problem(s)")):
            tree = Tree(files)
            run = subprocess.run([sys.executable, str(CHECKER), str(tree.root), "--graph",
                                  str(tree.graph)], capture_output=True, text=True)
            tree.tmp.cleanup()
            self.assertEqual(run.returncode, status, run.stdout)
            self.assertIn(last, run.stdout.splitlines()[-1])


class Includes(unittest.TestCase):
    def test_an_include_that_climbs_is_reported_with_its_line(self):
        cases = [
            ("rooted at src/", "src/core/core.cpp", '#include "core/core.h"\n#include "app/app.h"\n',
             'src/core/core.cpp:2: includes "app/app.h" of qv_app, which qv_core does not reach'),
            ("beside the file", "src/core/core.cpp", '\n\n#include "../app/app.h"\n',
             'src/core/core.cpp:3: includes "../app/app.h" of qv_app, which qv_core does not reach'),
            ("from the bottom layer", "src/platform/base/value.h", '#pragma once\n# include "core/core.h"\n',
             'src/platform/base/value.h:2: includes "core/core.h" of qv_core, which '
             'qv_platform_base does not reach'),
            ("of the program's own file", "src/app/app.cpp", '#include "main.cpp"\n',
             'src/app/app.cpp:1: includes "main.cpp" of quorvalent, which qv_app does not reach'),
        ]
        for what, rel, text, wanted in cases:
            with self.subTest(what):
                errors = Tree(with_file(rel, text)).errors(with_graph=False)
                self.assertIn(wanted, errors)

    def test_a_climbing_include_closes_a_cycle_of_folders(self):
        errors = Tree(with_file("src/core/core.cpp", '#include "app/app.h"\n')).errors()
        self.assertIn("the includes make a cycle of folders: "
                      "src/app/app.h:2 (app/ -> core/); src/core/core.cpp:1 (core/ -> app/)", errors)

    def test_includes_that_follow_the_links_pass(self):
        # main.cpp reaches the platform through app and core; a system header
        # and a header not in src/ are not ours to check.
        files = with_file("src/main.cpp", '#include "platform/base/value.h"\n#include <vector>\n'
                                          '#include "generated/version.h"\n')
        self.assertEqual(Tree(files).errors(), [])


class DrawingAgainstCMake(unittest.TestCase):
    def test_each_difference_is_reported_and_only_with_the_graph(self):
        cases = [
            ("a link CMake has", with_graph("qv_core", links="qv_platform_base,qv_resources"),
             "ARCHITECTURE.md:14: qv_core: CMake links qv_resources, the drawing does not"),
            ("a link only drawn", with_graph("qv_app", links="qv_core"),
             "ARCHITECTURE.md:11: qv_app: the drawing links qv_resources, CMake does not"),
            ("a library not drawn", with_graph("qv_extra", links="qv_core", sources=[]),
             "qv_extra: a library of src/ that the drawing does not show (CMake links qv_core)"),
            ("a library CMake lacks", {k: v for k, v in GRAPH.items() if k != "qv_core"},
             "ARCHITECTURE.md:14: qv_core: drawn, but CMake builds no such library in src/"),
        ]
        for what, graph, wanted in cases:
            with self.subTest(what):
                self.assertIn(wanted, Tree(graph=graph).errors())
                self.assertEqual(Tree(graph=graph).errors(with_graph=False), [])

    def test_a_source_outside_its_library_folder_is_reported(self):
        files = {**FILES, "src/app/helper.cpp": "", "src/core/detail/part.cpp": ""}
        core = GRAPH["qv_core"][1]
        cases = [
            ("another library's folder", core + ["src/app/helper.cpp"],
             "qv_core: lists src/app/helper.cpp, outside its folder src/core/"),
            ("a folder below its own", core + ["src/core/detail/part.cpp"],
             "qv_core: lists src/core/detail/part.cpp, outside its folder src/core/"),
            ("outside src/", core + ["tests/core_test.cpp"],
             "qv_core: lists tests/core_test.cpp, outside its folder src/core/"),
        ]
        for what, sources, wanted in cases:
            with self.subTest(what):
                self.assertIn(wanted, Tree(files, graph=with_graph("qv_core", sources=sources)).errors())

    def test_a_source_generated_in_the_build_tree_is_in_place(self):
        graph = with_graph("qv_core", sources=GRAPH["qv_core"][1] + ["build/core_autogen/mocs.cpp"])
        self.assertEqual(Tree(graph=graph).errors(), [])


class Folders(unittest.TestCase):
    def test_a_folder_of_sources_without_its_library_is_reported(self):
        files = with_file("src/core/extra/extra.h", "#pragma once\n")
        self.assertEqual(Tree(files).errors(with_graph=False),
                         ["src/core/extra/: holds sources, but the drawing shows no qv_core_extra"])
        self.assertIn("src/core/extra/: holds sources, but CMake builds no library qv_core_extra",
                      Tree(files).errors())

    def test_two_folders_of_one_name_are_reported(self):
        files = {**FILES, "src/co/re/odd.h": "#pragma once\n", "src/co_re/odd.h": "#pragma once\n"}
        drawing = DRAWING.replace("qv_resources (res/)",
                                  "qv_co_re (src/co_re/)\n    odd\nqv_resources (res/)")
        self.assertIn("src/co/re/: holds sources of qv_co_re, which the drawing gives src/co_re/",
                      Tree(files, drawing).errors(with_graph=False))


class Drawing(unittest.TestCase):
    def test_a_fault_of_the_drawing_itself_is_reported(self):
        cases = [
            ("a cycle", ("-> platform_base", "-> platform_base, app"),
             "ARCHITECTURE.md: the drawing has a cycle of links: qv_app -> qv_core -> qv_app"),
            ("a link to itself", ("-> platform_base", "-> core"),
             "ARCHITECTURE.md: the drawing has a cycle of links: qv_core -> qv_core"),
            ("a link drawn upwards",
             ("qv_core (src/core/) -> platform_base\n    the logic\n"
              "qv_platform_base (src/platform/base/)\n    plain values\n",
              "qv_platform_base (src/platform/base/)\n    plain values\n"
              "qv_core (src/core/) -> platform_base\n    the logic\n"),
             "ARCHITECTURE.md:16: qv_core links qv_platform_base, drawn above it: "
             "draw the top layer first"),
            ("a name that is not its folder's", ("qv_core (src/core/)", "qv_logic (src/core/)"),
             "ARCHITECTURE.md:14: qv_logic: the library of src/core/ is qv_core"),
            ("a folder that is not there", ("qv_core (src/core/)", "qv_core (src/cores/)"),
             "ARCHITECTURE.md:14: qv_core: src/cores/ does not exist"),
            ("a link to a library not drawn", ("-> platform_base", "-> platform_base, platform_time"),
             "ARCHITECTURE.md:14: qv_core links qv_platform_time, which the drawing does not show"),
            ("no line of what it is", ("    the logic\n", ""),
             "ARCHITECTURE.md:14: qv_core: say below it, indented, what it is"),
            ("links from outside src/", ("qv_resources (res/)", "qv_resources (res/) -> core"),
             "ARCHITECTURE.md:18: qv_resources: a library outside src/ is drawn as a leaf, "
             "without links"),
            ("drawn twice", ("qv_resources (res/)", "qv_core (src/core/)\n    again\nqv_resources (res/)"),
             "ARCHITECTURE.md:18: qv_core: drawn twice (also at line 14)"),
            ("a line that is no library", ("qv_core (src/core/) ->", "qv_core src/core/ ->"),
             'ARCHITECTURE.md:14: not a line of the drawing: "qv_core src/core/ -> platform_base" '
             "(wanted: library (folder) -> links)"),
            ("no drawing", ("```layers\nquorvalent", "```\nquorvalent"),
             'ARCHITECTURE.md: no ```layers block under "## Layers"'),
        ]
        for what, (old, new), wanted in cases:
            with self.subTest(what):
                drawing = DRAWING.replace(old, new, 1)
                self.assertNotEqual(drawing, DRAWING)
                self.assertIn(wanted, Tree(drawing=drawing).errors(with_graph=False))


class RealTree(unittest.TestCase):
    def test_the_tree_passes(self):
        root = os.environ.get("QV_SOURCE_DIR", str(pathlib.Path(__file__).resolve().parents[3]))
        self.assertEqual(check_layers.check(root)[0], [])
        graph = os.environ.get("QV_LINK_GRAPH")
        if not graph:
            self.skipTest("no link graph given (QV_LINK_GRAPH)")
        self.assertEqual(check_layers.check(root, graph)[0], [])


if __name__ == "__main__":
    unittest.main()

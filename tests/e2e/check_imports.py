#!/usr/bin/python3
"""Keeps the end-to-end scripts apart: what scenarios share lives in harness
modules (desktop.py, session.py, dialogs.py, the stand-in servers), and no
script in the folder imports a scenario script (*_e2e.py), directly or by
naming it to importlib.

Usage: check_imports.py [FOLDER]   (the folder of this script unless given)
Exits 1 and names each such import.
"""

import ast
import os
import sys


def imported(tree):
    """(line, module name) of each import in the tree, at any depth."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                yield node.lineno, alias.name
        elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
            yield node.lineno, node.module
        elif (isinstance(node, ast.Call) and node.args
              and isinstance(node.args[0], ast.Constant) and isinstance(node.args[0].value, str)
              and ast.unparse(node.func) in ("importlib.import_module", "import_module",
                                             "__import__")):
            yield node.lineno, node.args[0].value


def problems(folder):
    scripts = {name[:-3] for name in os.listdir(folder) if name.endswith("_e2e.py")}
    found = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            tree = ast.parse(f.read(), path)
        for line, module in imported(tree):
            if module.split(".")[0] in scripts:
                found.append(f"{name}:{line}: imports the scenario script {module}.py; "
                             "move what it shares into a harness module")
    return found


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    if not any(name.endswith("_e2e.py") for name in os.listdir(folder)):
        print(f"no scenario scripts in {folder}", file=sys.stderr)
        return 1
    found = problems(folder)
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a file includes a header of a layer its folder may not use.

usage: check_layers.py LAYERS_FILE REPO_ROOT

LAYERS_FILE has one line per layer, "folder: dep dep ...", as CMake writes it. A folder may
include its own headers and those of every layer it reaches through its dependencies. The
same rule holds for the folder's tests in tests/<folder>/ (their own helpers sit in
tests/<folder>/ and are included as "<folder>/name.h"); the benchmarks may use everything.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/')


def read_graph(path):
    graph = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if ":" not in line:
            continue
        folder, deps = line.split(":", 1)
        graph[folder.strip()] = deps.split()
    return graph


def reachable(graph, folder):
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo.extend(graph.get(f, []))
    return seen


def main():
    graph = read_graph(sys.argv[1])
    root = pathlib.Path(sys.argv[2])
    errors = []
    for base in ("src", "tests"):
        for path in sorted((root / base).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            folder = path.relative_to(root / base).parts[0]
            if folder not in graph:
                if base == "src" and len(path.relative_to(root / base).parts) > 1:
                    errors.append(f"{path.relative_to(root)}: folder '{folder}' is not a layer")
                continue
            allowed = reachable(graph, folder)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and m.group(1) in graph and m.group(1) not in allowed:
                    errors.append(f"{path.relative_to(root)}:{number}: '{folder}' may not include "
                                  f"'{m.group(1)}/' (it uses: {', '.join(sorted(allowed))})")
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when the includes do not follow the declared layer graph.

usage: check_layers.py LAYERS_FILE REPO_ROOT

LAYERS_FILE has one line per layer, "folder: dep dep ...", as CMake writes it; a folder is
a folder of src/ ("match") or one inside another ("platform/core"). A file belongs to the
layer of the longest folder that holds it. Three rules:

- A layer may include its own headers and those of the layers it names, no others: an
  edge not declared is refused, however far down it goes. Naming a folder that holds
  layers (platform) covers all of them. The same holds for the folder's tests in
  tests/<folder>/ (their own helpers sit there and are included as "<folder>/name.h"); the
  benchmarks may use everything.
- A layer names only layers its sources include, so the graph says what the code does.
- No include cycle runs through files of different folders (a header and its source file
  count as one).
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_graph(path):
    graph = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if ":" not in line:
            continue
        folder, deps = line.split(":", 1)
        graph[folder.strip()] = deps.split()
    return graph


def layer_of(graph, relative):
    """The layer of the longest declared folder holding `relative` (a path below src/)."""
    parts = pathlib.PurePosixPath(relative).parts[:-1]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in graph:
            return folder
    return None


def covered(graph, folder):
    """The layers a dependency on `folder` allows: itself and every layer inside it."""
    return {f for f in graph if f == folder or f.startswith(folder + "/")}


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1)


def check_edges(graph, root, errors):
    used = {folder: set() for folder in graph}
    for base in ("src", "tests"):
        for path in sorted((root / base).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            relative = path.relative_to(root / base)
            if base == "src":
                layer = layer_of(graph, relative)
                if layer is None:
                    if len(relative.parts) > 1:
                        errors.append(f"{path.relative_to(root)}: folder "
                                      f"'{relative.parent}' is not in a layer")
                    continue
            else:
                layer = relative.parts[0] if relative.parts[0] in graph else None
                if layer is None:
                    continue
            allowed = {layer}
            for dep in graph[layer]:
                allowed |= covered(graph, dep)
            for number, name in includes(path):
                target = layer_of(graph, name)
                if target is None or target == layer:
                    continue
                if target not in allowed:
                    errors.append(f"{path.relative_to(root)}:{number}: '{layer}' may not include "
                                  f"'{target}/' (it uses: {', '.join(graph[layer]) or 'nothing'})")
                elif base == "src":
                    used[layer] |= {dep for dep in graph[layer] if target in covered(graph, dep)}
    for layer, deps in graph.items():
        own = [p for p in (root / "src" / layer).rglob("*")
               if p.suffix in (".h", ".cpp") and layer_of(graph, p.relative_to(root / "src")) == layer]
        if not own:
            continue  # a folder of layers: what it names is what it holds
        for dep in deps:
            if dep not in used[layer]:
                errors.append(f"layers: '{layer}' names '{dep}' but none of its files includes it")


def check_cycles(graph, root, errors):
    """Tarjan's strongly connected components over header/source pairs of src/."""
    src = root / "src"
    node_of = lambda relative: str(pathlib.PurePosixPath(relative).with_suffix(""))
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        node = node_of(path.relative_to(src).as_posix())
        targets = edges.setdefault(node, set())
        for _, name in includes(path):
            if (src / name).is_file() and node_of(name) != node:
                targets.add(node_of(name))
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]
    components = []

    def visit(start):
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)

    for node in sorted(edges):
        if node not in index:
            visit(node)
    for component in components:
        folders = {str(pathlib.PurePosixPath(n).parent) for n in component}
        if len(folders) > 1:
            errors.append("include cycle across folders: " + " -> ".join(sorted(component)))


def main():
    graph = read_graph(sys.argv[1])
    root = pathlib.Path(sys.argv[2])
    errors = []
    check_edges(graph, root, errors)
    check_cycles(graph, root, errors)
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

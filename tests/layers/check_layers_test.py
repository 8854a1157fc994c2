#!/usr/bin/env python3
"""The layer check refuses an include along an edge the graph does not declare (up the
layers, or down past the layers named), in sources and tests alike; a declared edge no
source uses; and an include cycle between folders. It lets the declared edges through."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"
GRAPH = ("platform/core: \nplatform/render: platform/core\nplatform: platform/core platform/render\n"
         "progress: platform\nmatch: progress platform\nplayers: match\n")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        root = pathlib.Path(root)
        (root / "layers.txt").write_text(GRAPH)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, CHECK, root / "layers.txt", root],
                                capture_output=True, text=True)
        return result.returncode, result.stderr


def main():
    cases = [
        ("along the declared edges", {
            "src/players/p.cpp": '#include "match/m.h"\n',
            "src/match/m.cpp": '#include "progress/g.h"\n#include "platform/render/r.h"\n',
            "src/progress/g.cpp": '#include "platform/core/c.h"\n',
            "src/platform/render/r.cpp": '#include "platform/core/c.h"\n'}, None),
        ("a test using its layer's helpers", {"tests/players/t.cpp": '#include "match/mini.h"\n',
                                              "src/players/p.cpp": '#include "match/m.h"\n'}, None),
        ("match reaching up to players", {"src/match/m.cpp": '#include "players/p.h"\n'},
         "'match' may not include 'players/'"),
        ("a match test reaching up", {"tests/match/t.cpp": '#include "players/p.h"\n'},
         "'match' may not include 'players/'"),
        ("players skipping past match to progress", {
            "src/players/p.cpp": '#include "match/m.h"\n#include "progress/g.h"\n'},
         "'players' may not include 'progress/'"),
        ("an engine part reaching up to another", {
            "src/platform/core/c.cpp": '#include "platform/render/r.h"\n'},
         "'platform/core' may not include 'platform/render/'"),
        ("a named layer no source includes", {"src/players/p.cpp": "\n"},
         "'players' names 'match' but none of its files includes it"),
        ("a cycle between two folders", {
            "src/platform/core/c.h": '#include "platform/core/d.h"\n',
            "src/platform/core/d.h": "\n",
            "src/platform/core/d.cpp": '#include "platform/core/more/e.h"\n',
            "src/platform/core/more/e.h": "\n",
            "src/platform/core/more/e.cpp": '#include "platform/core/c.h"\n'},
         "include cycle across folders: platform/core/c -> platform/core/d -> platform/core/more/e"),
        ("a folder that is no layer", {"src/stray/s.cpp": "\n"}, "folder 'stray' is not in a layer"),
    ]
    failed = 0
    for what, files, refusal in cases:
        code, err = run(files)
        if (code, refusal is None or refusal in err) != (0 if refusal is None else 1, True):
            failed += 1
            print(f"FAIL {what}: exit {code}, expected {refusal or 'a pass'}\n{err}")
    print("check_layers: all cases pass" if not failed else f"check_layers: {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

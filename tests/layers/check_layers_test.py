#!/usr/bin/env python3
"""The layer check refuses an include that goes up the layers, in sources and tests alike,
and lets everything that goes down through."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"
GRAPH = "platform: \nprogress: platform\nmatch: progress\nplayers: match\n"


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
        ("down the layers", {"src/players/p.cpp": '#include "match/m.h"\n#include "platform/x.h"\n'}, 0),
        ("a test using its layer's helpers", {"tests/players/t.cpp": '#include "match/mini.h"\n'}, 0),
        ("match reaching up to players", {"src/match/m.cpp": '#include "players/p.h"\n'}, 1),
        ("a match test reaching up", {"tests/match/t.cpp": '#include "players/p.h"\n'}, 1),
        ("a folder that is no layer", {"src/stray/s.cpp": "\n"}, 1),
    ]
    failed = 0
    for what, files, expected in cases:
        code, err = run(files)
        if code != expected:
            failed += 1
            print(f"FAIL {what}: exit {code}, expected {expected}\n{err}")
    print("check_layers: all cases pass" if not failed else f"check_layers: {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

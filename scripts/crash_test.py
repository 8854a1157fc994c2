#!/usr/bin/env python3
"""Kills the real game while it stores results, and looks at what it left.

The simulator plays matches into a data directory and is killed with SIGKILL at every
write it makes to its files (strace's fault injection: the n-th pwrite64, fdatasync,
ftruncate or unlink, for every n), and at random moments. After each kill the file must
pass `pragma integrity_check`, hold exactly the state of some moment of an unkilled run
between two user actions (so every stored result is one that was played, whole), hold
every result the run had reported before it died, and still be read by `kickabout
progress`. A damaged file is also moved aside with a kill at each of the move's renames:
the next start must finish the move, the file and its journal together as they were.
Prints one line per scenario and a summary; exits 0 when every kill passed, 1 when one did
not, and 77 when it cannot run here.

    scripts/crash_test.py build/release/kickabout [--kills 500] [--jobs 4]
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SYSCALLS = ["pwrite64", "fdatasync", "ftruncate", "unlink"]  # how the store changes its files
MATCH_LINE = re.compile(rb"^match \d+ ", re.M)


class Scenario:
    """A run of the simulator from a prepared data directory, and the states it may leave."""

    def __init__(self, name, mode, matches, seed, prepare=None):
        self.name, self.mode, self.matches, self.seed = name, mode, matches, seed
        self.prepare = prepare  # fills the data directory before the run, or None: nothing
        self.image = None  # the prepared data directory each run starts from
        self.valid = []  # states between user actions, by how many results they hold
        self.seconds = 0.0  # how long an unkilled run takes

    def args(self, binary, data, matches=None):
        mode = [] if self.mode == "friendly" else ["--mode", self.mode]
        return [binary, "sim", "--data-dir", data, "--minutes", "1", "--seed", str(self.seed),
                "--matches", str(matches or self.matches)] + mode


def read_state(data):
    """(integrity, rows) of the store in `data`; rows is a tuple of (key, type, value)."""
    db = os.path.join(data, "prefs.db")
    if not os.path.exists(db):
        return "ok", ()
    try:
        con = sqlite3.connect(db)
        integrity = con.execute("pragma integrity_check").fetchone()[0]
        tables = con.execute("select count(*) from sqlite_schema where name = 'prefs'").fetchone()
        rows = ()
        if tables[0]:
            rows = tuple(con.execute(
                "select key, type, coalesce(int_value, text_value) from prefs order by key"))
        con.close()
        return integrity, rows
    except sqlite3.Error as e:
        return "unreadable: %s" % e, ()


def with_value(rows, key, value):
    kept = [r for r in rows if r[0] != key]
    return tuple(sorted(kept + [(key, "int", value)]))


def value_of(rows, key, default):
    return next((r[2] for r in rows if r[0] == key), default)


def reference(binary, scenario, work):
    """The states of an unkilled run: after each match's result, and, in a cup, after the
    next match's level is selected (the level screen's own commit, before the result)."""
    scenario.image = os.path.join(work, scenario.name + "-image")
    os.makedirs(scenario.image)
    if scenario.prepare:
        scenario.prepare(binary, scenario.image)
    valid = []
    for played in range(0, scenario.matches + 1):
        data = os.path.join(work, "%s-ref%d" % (scenario.name, played))
        shutil.copytree(scenario.image, data)
        if played:
            start = time.monotonic()
            subprocess.run(scenario.args(binary, data, played), check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            scenario.seconds = time.monotonic() - start
        integrity, rows = read_state(data)
        assert integrity == "ok", integrity
        states = {rows}
        if scenario.mode != "friendly":
            key = "UnlockLevels%d" % (1 if scenario.mode == "championship" else 2)
            level_key = "CurrentLevel" + key[-1]
            states.add(with_value(rows, level_key, min(value_of(rows, key, 0), 7)))
        if scenario.prepare is None and played == 1:
            # A first start: the file made, then the kits stored before the first result.
            states.add(tuple(r for r in rows if r[0] in ("Local", "Visit")))
        valid.append(states)
    valid[0].add(())
    scenario.valid = valid


def one_kill(binary, scenario, work, index, how):
    """Runs the scenario once, killed as `how` says; returns a failure text or None."""
    data = os.path.join(work, "%s-kill%d" % (scenario.name, index))
    shutil.copytree(scenario.image, data)
    args = scenario.args(binary, data)
    if how[0] == "syscall":
        _, call, n = how
        args = ["strace", "-f", "-o", "/dev/null", "-e", "trace=" + call,
                "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, n)] + args
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = proc.stdout
        what = "at %s #%d" % (call, n)
    else:
        delay = how[1]
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        proc.send_signal(signal.SIGKILL)
        out = proc.communicate()[0]
        what = "after %.3f s" % delay
    reported = len(MATCH_LINE.findall(out))
    integrity, rows = read_state(data)
    failure = None
    if integrity != "ok":
        failure = "damaged (%s)" % integrity
    else:
        held = [k for k, states in enumerate(scenario.valid) if rows in states]
        if not held:
            failure = "holds a state no unkilled run passes through: %s" % (rows,)
        elif max(held) < reported:
            failure = "lost a result: %d reported, the file holds %d" % (reported, max(held))
        elif subprocess.run([binary, "--data-dir", data, "progress"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode != 0:
            failure = "`kickabout progress` cannot read it"
    shutil.rmtree(data, ignore_errors=True)
    return None if failure is None else "%s: killed %s: %s" % (scenario.name, what, failure)


def count_calls(binary, scenario, work, call):
    data = os.path.join(work, "%s-count-%s" % (scenario.name, call))
    shutil.copytree(scenario.image, data)
    trace = os.path.join(work, "%s-%s.trace" % (scenario.name, call))
    subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=" + call] +
                   scenario.args(binary, data), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(trace) as f:
        return sum(1 for line in f if re.search(r"\b%s\(" % call, line))


def move_aside_kills(binary, work):
    """Kills the move aside of a damaged file at each of its renames; the failures."""
    image = os.path.join(work, "damaged-image")
    os.makedirs(image)
    rng = random.Random(5)
    original = {suffix: bytes(rng.getrandbits(8) for _ in range(size))
                for suffix, size in (("", 8192), ("-wal", 5000))}
    for suffix, data in original.items():
        with open(os.path.join(image, "prefs.db" + suffix), "wb") as f:
            f.write(data)
    args = [binary, "sim", "--minutes", "1", "--matches", "1", "--data-dir"]
    data = os.path.join(work, "damaged-count")
    shutil.copytree(image, data)
    trace = os.path.join(work, "damaged.trace")
    subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=rename"] + args + [data],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        renames = sum(1 for line in f if "rename(" in line)
    failures = []
    for n in range(1, renames + 1):
        data = os.path.join(work, "damaged-kill%d" % n)
        shutil.copytree(image, data)
        subprocess.run(["strace", "-f", "-o", "/dev/null", "-e", "trace=rename", "-e",
                        "inject=rename:signal=SIGKILL:when=%d" % n] + args + [data],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(args + [data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        aside = [name for name in os.listdir(data) if name.startswith("prefs.db.corrupt-") and
                 not name.endswith(("-wal", "-shm", "-journal"))]
        kept = len(aside) == 1 and all(
            os.path.exists(os.path.join(data, aside[0] + suffix)) and
            open(os.path.join(data, aside[0] + suffix), "rb").read() == bytes_
            for suffix, bytes_ in original.items())
        if not kept:
            failures.append("move aside: killed at rename #%d: the file and its journal are not "
                            "kept together as they were: %s" % (n, sorted(os.listdir(data))))
        elif os.path.exists(os.path.join(data, "prefs.db.moving")):
            failures.append("move aside: killed at rename #%d: its note stays" % n)
        elif read_state(data)[0] != "ok":
            failures.append("move aside: killed at rename #%d: the fresh store is damaged" % n)
        shutil.rmtree(data, ignore_errors=True)
    return renames, failures


def strace_works():
    try:
        return subprocess.run(["strace", "-o", "/dev/null", "true"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--kills", type=int, default=500, help="at least this many kills")
    # ctest books four processors for it (tests/CMakeLists.txt): the machine is shared.
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--seed", type=int, default=12, help="of the random moments")
    parser.add_argument("--only", action="append", help="run only the scenario of this name")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    rng = random.Random(options.seed)
    started = time.monotonic()

    def first_match(binary, data):
        subprocess.run([binary, "sim", "--data-dir", data, "--minutes", "1", "--seed", "7",
                        "--matches", "1"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def cup_at_level(level):
        def prepare(binary, data):
            subprocess.run([binary, "sim", "--data-dir", data, "--minutes", "1", "--seed", "7",
                            "--matches", "1", "--mode", "championship"], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            con = sqlite3.connect(os.path.join(data, "prefs.db"))
            con.execute("update prefs set int_value = ? where key in "
                        "('UnlockLevels1', 'CurrentLevel1')", (level,))
            con.commit()
            con.close()
        return prepare

    # A first start; friendlies overwriting one score pair; a cup's last two levels, won to
    # its completion (seeds 1002 and 1004 are wins: level 6 opens 7, 7 completes the cup).
    scenarios = [
        Scenario("first-start", "friendly", 1, 1000),
        Scenario("friendlies", "friendly", 4, 1000, first_match),
        Scenario("cup-final", "championship", 5, 1000, cup_at_level(6)),
    ]
    if options.only:
        scenarios = [s for s in scenarios if s.name in options.only]
    injected = strace_works()
    if not injected:
        print("crash test: strace cannot trace here; only random kills")

    with tempfile.TemporaryDirectory(prefix="kickabout-crash-") as work:
        for s in scenarios:
            reference(binary, s, work)
        plans = []
        for s in scenarios:
            if injected:
                for call in SYSCALLS:
                    plans += [(s, ("syscall", call, n))
                              for n in range(1, count_calls(binary, s, work, call) + 1)]
        at_writes = len(plans)
        randoms = max(len(scenarios) * 50, options.kills - at_writes)
        for i in range(randoms):
            s = scenarios[i % len(scenarios)]
            plans.append((s, ("random", rng.uniform(0.0, s.seconds * 1.05))))

        failures = []
        moves = 0
        if injected and not options.only:
            moves, failures = move_aside_kills(binary, work)
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            jobs = [pool.submit(one_kill, binary, s, work, i, how)
                    for i, (s, how) in enumerate(plans)]
            for job in jobs:
                if (failure := job.result()) is not None:
                    failures.append(failure)

    for failure in failures[:20]:
        print("crash test: " + failure)
    print("crash test: %d kills (%d at every write: %s; %d at random moments) in %d scenarios, "
          "and %d in moving a damaged file aside: %d failed; %.0f s" %
          (len(plans) + moves, at_writes, "/".join(SYSCALLS) if injected else "none", randoms,
           len(scenarios), moves, len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

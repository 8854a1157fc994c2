#!/usr/bin/env bash
# The match's figures over many seeded simulated matches, run as parallel processes (at
# most JOBS at once, 6 by default, the machine being shared): the autoplayer's own play on
# each difficulty, ten-minute matches on each, and every plan of `sim --list-plans` on each;
# then each run's summary and a table of the plans.
#
#   scripts/contest_figures.sh KICKABOUT_BINARY OUT_DIR [MATCHES [LONG [PLAN_MATCHES]]]
#
# MATCHES four-minute matches per difficulty (1000), LONG ten-minute ones (100), PLAN_MATCHES
# per plan and difficulty (300). Seeds: 300000 up for the four-minute matches, 400000 for
# the ten-minute ones, 500000 for the plans. Each run's whole output stays in OUT_DIR.
set -euo pipefail

usage="usage: contest_figures.sh KICKABOUT_BINARY OUT_DIR [MATCHES [LONG [PLAN_MATCHES]]]"
bin=${1:?$usage}
out=${2:?$usage}
matches=${3:-1000}
long=${4:-100}
plan_matches=${5:-300}
jobs=${JOBS:-6}
mkdir -p "$out"

run() {  # NAME ARGS...: one sim run into OUT_DIR/NAME.txt, waiting for a free slot first
  local name=$1
  shift
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  # A run with a match that was not normal exits 1: its summary says which, and it is kept.
  ("$bin" sim "$@" >"$out/$name.txt" 2>&1 || true) &
}

difficulties="easy normal hard"
plans=$("$bin" sim --list-plans)
for d in $difficulties; do
  run "mixed-$d" --seed 300000 --matches "$matches" --difficulty "$d"
  run "long-$d" --seed 400000 --matches "$long" --minutes 10 --difficulty "$d"
done
for p in $plans; do
  [ "$p" = mixed ] && continue
  for d in $difficulties; do run "plan-$p-$d" --seed 500000 --matches "$plan_matches" --plan "$p" --difficulty "$d"; done
done
wait

for name in $(for d in $difficulties; do echo "mixed-$d long-$d"; done); do
  echo "== $name"
  sed -n '/^summary:/,$p' "$out/$name.txt"
done
echo "== plans (wins/draws/losses, goals for-against a match)"
printf '%-12s' plan
for d in $difficulties; do printf ' | %-28s' "$d"; done
echo
for p in $plans; do
  [ "$p" = mixed ] && continue
  printf '%-12s' "$p"
  for d in $difficulties; do
    f="$out/plan-$p-$d.txt"
    wdl=$(sed -n 's/^summary: [0-9]* matches: \([0-9]*\) won, \([0-9]*\) drawn, \([0-9]*\) lost.*/\1\/\2\/\3/p' "$f")
    gfa=$(sed -n "s/^goals per match: [0-9.]* (yours \([0-9.]*\), the computer's \([0-9.]*\))/\1-\2/p" "$f")
    printf ' | %-28s' "$wdl, $gfa"
  done
  echo
done

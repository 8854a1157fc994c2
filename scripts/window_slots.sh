#!/usr/bin/env bash
# The windowed game at its own pace for a minute of play under Xvfb: through the menus to
# a friendly by a script, the autoplayer on the user's side, then the game's exit line
# with the share of 60 Hz slots that missed, and its frame work lines.
#
#   scripts/window_slots.sh KICKABOUT_BINARY OUT_DIR [SECONDS]
#
# Prefix it with `LP_NUM_THREADS=2 taskset -c 0,1` for two cores. The log goes to OUT_DIR
# (use the build directory). Exits 77 when Xvfb or xdotool are missing.
set -euo pipefail

bin=${1:?usage: window_slots.sh KICKABOUT_BINARY OUT_DIR [SECONDS]}
out=${2:?usage: window_slots.sh KICKABOUT_BINARY OUT_DIR [SECONDS]}
seconds=${3:-60}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window_slots: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done
mkdir -p "$out"
data=$(mktemp -d "${TMPDIR:-/tmp}/kickabout-slots-XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb "$out/xvfb.log" || { echo "window_slots: could not start Xvfb on a free display"; exit 1; }

# The first run names the team, then PLAY and a friendly's START; the loading screen takes
# about four seconds more. The run ends `seconds` of play after that.
printf '40 text SLOTS\n44 click OkButton\n90 click PlayButton\n130 click StartButton\n' \
  >"$data/menus.txt"
frames=$((130 + 4 * 60 + seconds * 60))
ALSOFT_DRIVERS=null "$bin" --data-dir "$data/data" --seed 3 --window 1280x720 --autoplay \
  --script "$data/menus.txt" --frames "$frames" >"$out/game.log" 2>&1
grep -E 'window: |frame work: .*of scene 1$|exit at frame' "$out/game.log"

#!/usr/bin/env bash
# The windowed game at its own pace for a minute of play under Xvfb: through the menus to
# a friendly by a script, the autoplayer on the user's side, then the game's exit line
# with the share of 60 Hz slots that missed and the peak memory, and its frame work lines.
#
#   scripts/window_slots.sh KICKABOUT_BINARY OUT_DIR [SECONDS [FEED]]
#
# With FEED, the promoted-games feed of that name from the tests' HTTP server
# (tests/support/http_server.py) is read as the game starts: "three" for three small icons,
# or "bombs_text", "bombs_profile", "bombs_data", "bombs_scans" or "bombs_refine" for
# twenty hostile icons of one kind. Prefix it with `LP_NUM_THREADS=2 taskset -c 0,1` for
# two cores. The game's log goes to OUT_DIR as game.log, its output as game.txt (use the
# build directory). Exits 77 when Xvfb, xdotool or (with a FEED) python3 is missing.
set -euo pipefail

usage="usage: window_slots.sh KICKABOUT_BINARY OUT_DIR [SECONDS [FEED]]"
bin=${1:?$usage}
out=${2:?$usage}
seconds=${3:-60}
feed=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)
tools="Xvfb xdotool"
[ -n "$feed" ] && tools="$tools python3"
for tool in $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window_slots: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done
mkdir -p "$out"
data=$(mktemp -d "${TMPDIR:-/tmp}/kickabout-slots-XXXXXX")
xvfb_pid="" server_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb "$out/xvfb.log" || { echo "window_slots: $xvfb_error"; exit 1; }

config=()
if [ -n "$feed" ]; then
  # The feed's server lives as long as its standard input stays open.
  mkfifo "$data/server.in"
  python3 "$here/tests/support/http_server.py" <"$data/server.in" >"$out/server.txt" 2>&1 &
  server_pid=$!
  exec 3>"$data/server.in"
  for _ in $(seq 1 50); do
    grep -q '^PORT ' "$out/server.txt" 2>/dev/null && break
    sleep 0.1
  done
  port=$(awk '/^PORT / { print $2; exit }' "$out/server.txt")
  [ -n "$port" ] || { echo "window_slots: the feed's server did not start"; exit 1; }
  printf '{"promoted_games_feed_url": "http://127.0.0.1:%s/feed/%s"}\n' "$port" "$feed" \
    >"$data/config.json"
  config=(--config "$data/config.json")
fi

# The first run names the team, then PLAY and a friendly's START; the loading screen takes
# about four seconds more. The run ends `seconds` of play after that.
printf '40 text SLOTS\n44 click OkButton\n90 click PlayButton\n130 click StartButton\n' \
  >"$data/menus.txt"
frames=$((130 + 4 * 60 + seconds * 60))
ALSOFT_DRIVERS=null "$bin" --data-dir "$data/data" --seed 3 --window 1280x720 --autoplay \
  --script "$data/menus.txt" --frames "$frames" "${config[@]}" >"$out/game.txt" 2>&1
cp "$data/data/kickabout.log" "$out/game.log"
grep -E 'window: |frame work: .*of scene 1$|exit at frame' "$out/game.log"
if [ -n "$feed" ]; then
  echo "window_slots: $(grep -c 'GET /icon/' "$out/server.txt") icons asked for"
fi

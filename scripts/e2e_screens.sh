#!/usr/bin/env bash
# The game in a real X window: starts Xvfb on a free display, runs the binary, drives
# it with xdotool like a player with a keyboard and a mouse (a name typed on the first run,
# then PLAY and START to a friendly), and checks screenshots by their pixels: the pitch is
# drawn, the HUD comes up a second into the match (not before), and the picture changes
# once the stick is dragged and Pass and Shoot are pressed. Prints the start-up time and
# the memory high-water mark along the way.
#
#   scripts/e2e_screens.sh KICKABOUT_BINARY OUT_DIR
#
# Screenshots and the game's log go to OUT_DIR (use the build directory, not the repo).
# Exits 77 when Xvfb, xdotool or ImageMagick are missing (scripts/setup.sh installs them).
set -euo pipefail

bin=${1:?usage: e2e_screens.sh KICKABOUT_BINARY OUT_DIR}
out=${2:?usage: e2e_screens.sh KICKABOUT_BINARY OUT_DIR}
for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done
mkdir -p "$out"
data=$(mktemp -d "${TMPDIR:-/tmp}/kickabout-e2e-XXXXXX")
log="$out/game.log"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "e2e: FAIL: $*"
  echo "--- game log ---"
  cat "$log" 2>/dev/null || true
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb "$out/xvfb.log" || fail "could not start Xvfb on a free display"
echo "e2e: Xvfb on $DISPLAY"

# Silence without a sound card.
ALSOFT_DRIVERS=null "$bin" --verbose --window 1280x720 --data-dir "$data" ${KICKABOUT_E2E_SEED:+--seed "$KICKABOUT_E2E_SEED"} >"$log" 2>&1 &
game_pid=$!
timeout 20 xdotool search --sync --name Kickabout >/dev/null || fail "the window never appeared"

now() { date +%s.%N; }
# Arithmetic and comparisons on decimals.
calc() { awk "BEGIN { printf \"%.3f\", $* }"; }
above() { [ "$(awk "BEGIN { print ($1 > $2) }")" = 1 ]; }
wait_for_line() {  # PATTERN SECONDS
  for _ in $(seq 1 $(($2 * 10))); do
    grep -q "$1" "$log" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited while waiting for \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" in the log after $2 s"
}
# Sleeps until SECONDS after the match scene loaded.
until_match_time() {
  local left
  left=$(calc "$match_start + $1 - $(now)")
  if above "$left" 0; then sleep "$left"; fi
}
shot() { import -window root "$out/$1.png"; }
# Mean of each channel (0..1) of a region WxH+X+Y.
channels() { convert "$out/$1.png" -crop "$2" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
# Mean absolute difference (0..1) of two shots in a region.
difference() {
  convert "$out/$1.png" "$out/$2.png" -compose difference -composite -crop "$3" +repage \
    -format '%[fx:mean]' info:
}

wait_for_line "first frame after" 20
# The first run asks for the team's name 0.6 s in; Enter confirms it. Then PLAY, a
# friendly's START, and the loading screen to the match.
sleep 1.2
xdotool type --delay 60 "E2E Team"
xdotool key Return
sleep 1
xdotool mousemove 640 624 sleep 0.1 click 1
sleep 1
xdotool mousemove 1040 650 sleep 0.1 click 1
wait_for_line "scene 1 loaded" 30
match_start=$(now)

# Regions of the 1280x720 window (from the top left): the top bar with the teams and the
# score, the Pass button, and a stretch of pitch in the middle, clear of the HUD.
top_bar=780x72+250+6
pass_button=150x150+875+530
pitch=500x200+390+220

until_match_time 0.5
shot early
until_match_time 2.5
shot hud
until_match_time 3.0
shot hud_still

read -r r g b <<<"$(channels hud "$pitch")"
above "$g" "$r + 0.1" && above "$g" "$b + 0.1" || fail "no pitch green in the middle (rgb $r $g $b)"
read -r r g b <<<"$(channels early "$pitch")"
above "$g" "$r + 0.1" && above "$g" "$b + 0.1" || fail "no pitch green half a second in (rgb $r $g $b)"
for region in "$top_bar" "$pass_button"; do
  d=$(difference early hud "$region")
  above "$d" 0.03 || fail "the HUD region $region looks the same at 0.5 s and 2.5 s (difference $d)"
done
echo "e2e: pitch drawn; HUD up between 0.5 s and 2.5 s"

# The player's turn: drag the stick (its rest point is at 170, 550), then Pass (the
# kick-off) and Shoot. A finger lifted in the same frame as Pass comes down cancels the
# pass (the game's rule for a lift while Pass is held), so the presses keep apart.
xdotool mousemove 170 550 mousedown 1
for x in 185 200 215 230; do xdotool sleep 0.1 mousemove "$x" 540; done
xdotool sleep 0.4 mouseup 1
xdotool sleep 0.3 mousemove 950 605 sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
xdotool sleep 0.5 mousemove 1140 555 sleep 0.1 mousedown 1 sleep 0.15 mouseup 1
sleep 1
shot after_input

still=$(difference hud hud_still "$pitch")
moved=$(difference hud_still after_input "$pitch")
echo "e2e: pitch change without input $still, after input $moved"
above "$moved" 0.02 && above "$moved" "$still * 3" || fail "the input changed nothing on the pitch"

# Start-up and memory, reported for the record.
first=$(grep -o 'first frame after -\?[0-9]* ms' "$log" | grep -o -- '-\?[0-9]*' | head -1)
echo "e2e: start-up to the first frame: $first ms (target < 500 ms)"
wait_for_line "memory: peak" 30
peak=$(grep -o 'memory: peak [0-9]* MB' "$log" | grep -o '[0-9]*' | head -1)
echo "e2e: memory high-water mark after 20 s: $peak MB (target < 200 MB)"

# A window manager's close arrives as a quit; SIGTERM takes the same path in SDL.
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" = 0 ] || fail "the game exited with $code on quit"
echo "e2e: PASS"

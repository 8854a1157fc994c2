#!/usr/bin/env bash
# The game in a real X window: starts Xvfb on a free display, runs the binary, drives
# it with xdotool like a player with a keyboard and a mouse (a name typed on the first run,
# then PLAY and START to a friendly), and checks screenshots by their pixels: the pitch is
# drawn, the HUD comes up a second into the match (not before), and the picture on the X
# display changes once the stick is dragged and Pass and Shoot are pressed. Prints the
# start-up time and the memory high-water mark along the way.
#
# Nothing here waits a fixed time, so a loaded machine only makes it slower: each step
# waits for what the game says (its event log, its log lines) or for a number of the
# game's own frames, read off a clock the game keeps in its log, with deadlines far above
# need; the pictures of given moments of the match are the game's own screenshots,
# counted in frames from the match scene's load.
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
  echo "--- game log (its frame clock left out) ---"
  grep -v 'no active UI object named "FrameClock"' "$log" 2>/dev/null || true
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb "$out/xvfb.log" || fail "$xvfb_error"
echo "e2e: Xvfb on $DISPLAY"

# The game's frame clock: a scripted click on a name nobody has is skipped with a log line
# naming its frame; one every other frame for ten minutes of play.
clock_name=FrameClock
for f in $(seq 2 2 36000); do echo "$f click $clock_name"; done >"$data/clock.txt"
events="$out/events.jsonl"
rm -f "$events" "$out"/early.png "$out"/hud.png "$out"/hud_still.png

# Silence without a sound card. The match's moments: 0.5 s in, 2.5 s in (the HUD is up a
# second in) and 3 s in, with no input in between.
ALSOFT_DRIVERS=null "$bin" --verbose --window 1280x720 --data-dir "$data" \
  ${KICKABOUT_E2E_SEED:+--seed "$KICKABOUT_E2E_SEED"} --events "$events" --script "$data/clock.txt" \
  --screenshot 1+30:"$out/early.png" --screenshot 1+150:"$out/hud.png" \
  --screenshot 1+180:"$out/hud_still.png" >"$log" 2>&1 &
game_pid=$!

# Deadlines: far above what any step needs, however loaded the machine.
patience=60
# Arithmetic and comparisons on decimals.
above() { [ "$(awk "BEGIN { print ($1 > $2) }")" = 1 ]; }
alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game exited while waiting for $1"; }
wait_for_line() {  # PATTERN WHAT
  local deadline=$((SECONDS + patience))
  until grep -q "$1" "$log"; do
    alive "$2"
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $patience s for $2 (no \"$1\" in the log)"
    sleep 0.1
  done
}
# The frame the game is about to play (0 before its first).
frame_now() {
  tail -n 400 "$log" | grep -o "script: frame [0-9]*: no active UI object named \"$clock_name\"" |
    tail -n 1 | grep -o '[0-9][0-9]*' || echo 0
}
wait_frames() {  # N: until the game has played N more frames
  local until=$(($(frame_now) + $1)) deadline=$((SECONDS + patience))
  while [ "$(frame_now)" -lt "$until" ]; do
    alive "frame $until"
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $patience s for the game to reach frame $until"
    sleep 0.05
  done
}
# The event log's lines of a type with a field's value, as "frame" lines.
event_frames() {  # TYPE FIELD VALUE
  python3 - "$events" "$1" "$2" "$3" <<'PY'
import json, sys
path, kind, field, value = sys.argv[1:]
for line in open(path):
    try:
        e = json.loads(line)
    except ValueError:
        continue  # the line being written
    if e.get("type") == kind and str(e.get(field)) == value:
        print(e["frame"])
PY
}
wait_for_event() {  # TYPE FIELD VALUE WHAT: the frame of the first such event in $found
  local deadline=$((SECONDS + patience))
  while :; do
    found=$(event_frames "$1" "$2" "$3" | head -n 1)
    [ -n "$found" ] && return
    alive "$4"
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $patience s for $4"
    sleep 0.1
  done
}
x_shot() { import -window root "$out/$1.png"; }
# Mean of each channel (0..1) of a region WxH+X+Y.
channels() { convert "$out/$1.png" -crop "$2" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
# Mean absolute difference (0..1) of two shots in a region.
difference() {
  convert "$out/$1.png" "$out/$2.png" -compose difference -composite -crop "$3" +repage \
    -format '%[fx:mean]' info:
}
green() {  # SHOT REGION WHEN
  local r g b
  read -r r g b <<<"$(channels "$1" "$2")"
  above "$g" "$r + 0.1" && above "$g" "$b + 0.1" || fail "no pitch green in the middle $3 (rgb $r $g $b)"
}

timeout "$patience" xdotool search --sync --name Kickabout >/dev/null || fail "the window never appeared"
wait_for_line "first frame after" "the first frame"

# The first run asks for the team's name 0.6 s in; Enter confirms it (the OK sound).
wait_for_event screen path Menu/StartupTeamName "the naming screen"
naming=$found
wait_frames 10
xdotool type --delay 60 "E2E Team"
wait_frames 2
xdotool key Return
wait_for_event sound name Play "the name to be taken (the OK sound)"
ok=$found
[ -z "$(event_frames sound name Error)" ] || fail "the name typed was refused"
echo "e2e: the naming screen at frame $naming, the name taken at frame $ok"
# Then PLAY, once the naming screen has gone (0.7 s), and a friendly's START.
wait_frames 60
xdotool mousemove 640 624 click 1
wait_for_event screen path Menu/VsMode "the friendly screen after PLAY"
wait_frames 30
xdotool mousemove 1040 650 click 1
wait_for_event screen path Menu/Loading "the loading screen after START"
wait_for_line "scene 1 loaded" "the match scene"

# Regions of the 1280x720 window (from the top left): the top bar with the teams and the
# score, the Pass button, and a stretch of pitch in the middle, clear of the HUD.
top_bar=780x72+250+6
pass_button=150x150+875+530
pitch=500x200+390+220

wait_for_line "screenshot of frame [0-9]* in $out/hud_still.png" "the match 3 s in"
green hud "$pitch" "2.5 s in"
green early "$pitch" "half a second in"
for region in "$top_bar" "$pass_button"; do
  d=$(difference early hud "$region")
  above "$d" 0.03 || fail "the HUD region $region looks the same at 0.5 s and 2.5 s (difference $d)"
done
echo "e2e: pitch drawn; HUD up between 0.5 s and 2.5 s"
still=$(difference hud hud_still "$pitch")

# The X display shows the game waiting for its kick-off (the user's side waits for Pass).
[ -z "$(event_frames state to PLAYING)" ] || fail "the kick-off was played before Pass"
x_shot waiting
green waiting "$pitch" "on the X display"

# The player's turn: drag the stick (its rest point is at 170, 550), then Pass (the
# kick-off) and Shoot. A finger lifted in the same frame as Pass comes down cancels the
# pass (the game's rule for a lift while Pass is held), so Pass is held until the kick-off
# is played.
xdotool mousemove 170 550 mousedown 1
for x in 185 200 215 230; do
  wait_frames 6
  xdotool mousemove "$x" 540
done
wait_frames 24
xdotool mouseup 1
wait_frames 18
xdotool mousemove 950 605
wait_frames 6
xdotool mousedown 1
wait_for_event state to PLAYING "the kick-off after Pass was pressed"
kickoff=$found
wait_frames 3
xdotool mouseup 1
echo "e2e: Pass played the kick-off at frame $kickoff of the match"
wait_frames 30
xdotool mousemove 1140 555
wait_frames 6
xdotool mousedown 1
wait_frames 9
xdotool mouseup 1

# The pitch on the X display moves on from the waiting picture.
deadline=$((SECONDS + patience))
while :; do
  wait_frames 6
  x_shot after_input
  moved=$(difference waiting after_input "$pitch")
  above "$moved" 0.02 && above "$moved" "$still * 3" && break
  [ "$SECONDS" -lt "$deadline" ] || fail "the input changed nothing on the pitch (difference $moved, $still without input)"
done
echo "e2e: pitch change without input $still, after input $moved"

# Start-up and memory, reported for the record.
first=$(grep -o 'first frame after -\?[0-9]* ms' "$log" | grep -o -- '-\?[0-9]*' | head -1)
echo "e2e: start-up to the first frame: $first ms (target < 500 ms)"
wait_for_line "memory: peak" "the memory report (20 s after the start)"
peak=$(grep -o 'memory: peak [0-9]* MB' "$log" | grep -o '[0-9]*' | head -1)
echo "e2e: memory high-water mark after 20 s: $peak MB (target < 200 MB)"

# A window manager's close arrives as a quit; SIGTERM takes the same path in SDL.
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" = 0 ] || fail "the game exited with $code on quit"
# What was typed on the X keyboard is what was stored.
stored=$("$bin" progress --data-dir "$data" | head -n 1)
[ "$stored" = 'team: "E2E Team"' ] || fail "the stored name is $stored, not \"E2E Team\""
echo "e2e: PASS"

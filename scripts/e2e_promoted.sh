#!/usr/bin/env bash
# Promoted games end to end, in a real X window under Xvfb: a feed of three games served on
# 127.0.0.1 by the tests' own HTTP server, the game configured to read it, a friendly played
# by the autoplayer to its result. The main menu and the result screen show a game's icon,
# the quit prompt shows three, and a click on an icon opens the store page made from the
# configured address: the real address opener (SDL's) runs, and finds a stand-in `xdg-open`
# first on PATH that writes down what it was asked to open.
#
#   scripts/e2e_promoted.sh KICKABOUT_BINARY OUT_DIR
#
# Exits 77 when Xvfb, xdotool or python3 is missing.
set -euo pipefail

bin=${1:?usage: e2e_promoted.sh KICKABOUT_BINARY OUT_DIR}
out=${2:?usage: e2e_promoted.sh KICKABOUT_BINARY OUT_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/e2e_start.sh"
e2e_start "e2e promoted" promoted Xvfb xdotool python3
start_xvfb "$out/xvfb.log" || fail "$xvfb_error"

# The feed's server lives as long as its standard input stays open.
mkfifo "$work/server.in"
python3 "$here/tests/support/http_server.py" <"$work/server.in" >"$out/server.txt" 2>&1 &
server_pid=$!
e2e_pids=$server_pid
exec 3>"$work/server.in"
deadline=$((SECONDS + 30))
until grep -q '^PORT ' "$out/server.txt" 2>/dev/null; do
  kill -0 "$server_pid" 2>/dev/null || fail "the feed's server did not start: $(cat "$out/server.txt")"
  [ "$SECONDS" -lt "$deadline" ] || fail "waited 30 s for the feed's server to say its port"
  sleep 0.1
done
port=$(awk '/^PORT / { print $2; exit }' "$out/server.txt")

cat >"$work/config.json" <<EOF
{"promoted_games_feed_url": "http://127.0.0.1:$port/feed/three",
 "store_page_url": "https://store.example/details?id={package}"}
EOF
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$out/opened.txt"
EOF
chmod +x "$work/bin/xdg-open"

# The quit prompt's icons: in a run at the game's own pace, so that the feed and its icons
# have had five seconds at least (however loaded the machine) when the main menu is made
# again at frame 360 and the prompt opens at 430.
menus=$work/menus.txt
cat >"$menus" <<'EOF'
50 text Promo
60 key down enter
61 key up enter
300 click VsMode
360 click BackButton
430 key down escape
431 key up escape
470 click IconAdsButton1
480 click CancelButton
EOF
# The match, played by the autoplayer to its result screen, as fast as it draws.
match=$work/match.txt
cat >"$match" <<'EOF'
50 text Promo
60 key down enter
61 key up enter
120 click PlayButton
180 click StartButton
EOF
run() {  # NAME SCRIPT FRAMES [MORE OPTIONS...]
  local name=$1 script=$2 frames=$3
  shift 3
  rm -rf "$work/data"
  PATH="$work/bin:$PATH" ALSOFT_DRIVERS=null timeout 600 "$bin" --verbose --data-dir "$work/data" \
    --config "$work/config.json" --seed 5 --minutes 1 --autoplay --window 1280x720 \
    --script "$script" --frames "$frames" --events "$out/$name.jsonl" "$@" >"$out/$name.txt" 2>&1 ||
    fail "$name: the game exited with $? (see $out/$name.txt)"
}
# The stand-in opener runs beside the game: its lines may come a moment after the game ends.
opened() { if [ -f "$out/opened.txt" ]; then wc -l <"$out/opened.txt"; else echo 0; fi; }
wait_opened() {  # COUNT WHAT
  local deadline=$((SECONDS + 30))
  until [ "$(opened)" -ge "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$2 (waited 30 s; opened: $(cat "$out/opened.txt" 2>/dev/null))"
    sleep 0.1
  done
}

run menus "$menus" 520 --screenshot 420:"$out/01_main_menu_icon.png" --screenshot 460:"$out/02_quit_prompt.png"
grep -q "GET /feed/three" "$out/server.txt" || fail "the feed was never asked for"
[ "$(grep -c 'GET /icon/' "$out/server.txt")" -ge 3 ] || fail "the icons were not all fetched"
wait_opened 1 "no store page was opened from the quit prompt"
grep -qx "https://store.example/details?id=com.kick.alpha" "$out/opened.txt" ||
  fail "the quit prompt's first icon did not open com.kick.alpha's page"

# First, to learn the frame the result screen opens at (the same seed plays the same match).
run first "$match" 13000 --unthrottled
result=$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["type"] == "result": print(e["frame"]); break
' "$out/first.jsonl")
[ -n "$result" ] || fail "the match never reached its result screen"
# Frames counted by the event log restart with each scene; the loop's count does not.
scene_start=$(grep -o 'scene 1 loaded at frame [0-9]*' "$out/first.txt" | head -1 | grep -o '[0-9]*$')
at=$((scene_start + result))
printf '%d click IconAdsButton\n' "$((at + 40))" >>"$match"
before=$(opened)
run second "$match" "$((at + 60))" --unthrottled --screenshot "$((at + 30))":"$out/03_result_icon.png"
wait_opened $((before + 1)) "the result screen's icon opened no store page"
tail -n 1 "$out/opened.txt" | grep -q '^https://store.example/details?id=com.kick\.' ||
  fail "the result screen's icon opened $(tail -n 1 "$out/opened.txt")"
echo "e2e promoted: opened: $(tr '\n' ' ' <"$out/opened.txt")"
echo "e2e promoted: screenshots in $out"
echo "e2e promoted: PASS"

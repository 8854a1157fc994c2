#!/usr/bin/env bash
# The menus end to end, in a real X window under Xvfb, driven only by the game's input
# script (clicks on buttons by name, typed text, keys, mouse drags), with screenshots of
# every screen, the event log and the saved progress read back with the sqlite3 tool.
#
#   scripts/e2e_menus.sh KICKABOUT_BINARY OUT_DIR
#
# First launch on a fresh data directory: the main menu, and 0.6 s later the naming screen;
# a name with spaces and a non-ASCII letter typed and confirmed with Enter; the
# championship asks for a country; level 0 is played to the result screen (the autoplayer
# plays the user's side, so the match has a result); the result's main-menu action comes
# back to the championship screen directly. The first launch is repeated with the next
# seed until the user's side wins, so level 1 opens. Second launch on the same directory:
# no naming screen; the championship shows level 0's score and level 1 open; then a
# friendly with two teams picked by dragging and stepping the cards.
#
# Screenshots, event logs and the game's output go to OUT_DIR. Exits 77 when Xvfb or
# sqlite3 is missing (scripts/setup.sh installs them).
set -euo pipefail

bin=${1:?usage: e2e_menus.sh KICKABOUT_BINARY OUT_DIR}
out=${2:?usage: e2e_menus.sh KICKABOUT_BINARY OUT_DIR}
. "$(dirname "${BASH_SOURCE[0]}")/e2e_start.sh"
e2e_start "e2e menus" menus Xvfb xdotool sqlite3 python3
start_xvfb "$out/xvfb.log" || fail "$xvfb_error"

run() {  # NAME DATA_DIR SEED FRAMES SCRIPT [MORE OPTIONS...]
  local name=$1 data=$2 seed=$3 frames=$4 script=$5
  shift 5
  ALSOFT_DRIVERS=null timeout 600 "$bin" --verbose --data-dir "$data" --seed "$seed" --unthrottled \
    --window 1280x720 --frames "$frames" --script "$script" --events "$out/$name.jsonl" "$@" \
    >"$out/$name.txt" 2>&1 || fail "$name: the game exited with $? (see $out/$name.txt)"
}
# The event log's facts the checks read, as "type detail" lines in order.
facts() {
  python3 - "$1" <<'EOF'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    t = e["type"]
    if t == "screen": print("screen", e["path"], e["frame"])
    elif t == "scene": print("scene", e["index"])
    elif t == "result": print("result", e["winner"], e["score_local"], e["score_visiting"])
    elif t == "message": print("message", e["text"])
EOF
}

# ---------------------------------------------------------------- first launch
first=$work/first.txt
cat >"$first" <<'EOF'
# 0.6 s in the naming screen opens over the main menu, its field taking the typing.
50 text Los Niños FC
60 key down enter
61 key up enter
# The championship, before a country: the country screen asks.
150 click ChampionShip
200 click SelectButton
210 click BRAZIL
220 click SelectButton
290 click StartButton
EOF
# The result screen opens at an unknown frame: its main-menu button is tried every half
# second (a click on a name nobody has is skipped).
for f in $(seq 600 30 15000); do echo "$f click MainMenuButton" >>"$first"; done
won=""
for seed in 5 6 7 8 9 10 11 12; do
  data=$work/data
  rm -rf "$data"
  run first "$data" "$seed" 11500 "$first" --minutes 1 --autoplay \
    --screenshot 20:"$out/01_main_menu.png" --screenshot 48:"$out/02_naming.png" \
    --screenshot 58:"$out/03_name_typed.png" --screenshot 190:"$out/04_country.png" \
    --screenshot 215:"$out/05_country_picked.png" --screenshot 280:"$out/06_championship.png" \
    --screenshot 330:"$out/07_loading.png" --screenshot 600:"$out/08_match.png"
  facts "$out/first.jsonl" >"$out/first_facts.txt"
  grep -q "^result local" "$out/first_facts.txt" && { won=$seed; break; }
  echo "e2e menus: seed $seed: $(grep '^result' "$out/first_facts.txt" || echo 'no result'); trying the next"
done
[ -n "$won" ] || fail "the user's side won level 0 in none of the seeds tried"
result=$(grep '^result' "$out/first_facts.txt")
echo "e2e menus: first launch, seed $won: $result"

facts=$out/first_facts.txt
menu_frame=$(awk '$1 == "screen" && $2 == "Menu/MainMenu" { print $3; exit }' "$facts")
naming_frame=$(awk '$1 == "screen" && $2 == "Menu/StartupTeamName" { print $3; exit }' "$facts")
[ -n "$menu_frame" ] && [ -n "$naming_frame" ] || fail "no main menu or naming screen"
gap=$((naming_frame - menu_frame))
[ "$gap" -ge 35 ] && [ "$gap" -le 38 ] || fail "the naming screen came $gap frames after the main menu, not 0.6 s"
grep -q "^message Please choose Team first" "$facts" || fail "no country refusal before the pick"
# After the match: the menu scene again, and the championship screen directly, no main menu.
after=$(awk '/^scene 1/ { m = 1 } m && /^scene 0/ { z = 1; next } z && $1 == "screen" { print $2 }' "$facts" | head -3)
echo "$after" | head -1 | grep -qx "Menu/ChampionShip" || fail "after the match came \"$after\", not the championship screen"
echo "$after" | grep -qx "Menu/MainMenu" && fail "the main menu opened after the match"
[ "$(store "$data" TeamName)" = "Los Niños FC" ] || fail "stored name \"$(store "$data" TeamName)\""
[ "$(store "$data" StartupTeamNameStatus)" = 1 ] || fail "naming still pending"
[ "$(store "$data" SelectedCountry1)" = BRAZIL ] || fail "championship country \"$(store "$data" SelectedCountry1)\""
read -r _ _ me op <<<"$result"
[ "$(store "$data" SetLevelScoreOfMyTeam10)" = "$me" ] && [ "$(store "$data" SetLevelScoreOfOpponent10)" = "$op" ] ||
  fail "level 0's stored score is not $me - $op"
[ "$(store "$data" UnlockLevels1)" = 1 ] || fail "level 1 is not open after the win"
echo "e2e menus: stored: $(sqlite3 "$data/prefs.db" "SELECT group_concat(key || '=' || coalesce(int_value, text_value), ', ') FROM prefs")"

# ---------------------------------------------------------------- second launch
second=$work/second.txt
cat >"$second" <<'EOF'
60 click ChampionShip
130 click BackButton
180 click VsMode
# The user's cards: a drag to the left (a card on), the opponent's: two steps on.
240 mouse down 400 270
243 mouse move 360 270
246 mouse move 300 270
249 mouse move 250 270
250 mouse up 250 270
260 click RivalNextTeam
270 click RivalNextTeam
330 click StartButton
EOF
run second "$data" 1 620 "$second" \
  --screenshot 30:"$out/09_second_launch.png" --screenshot 120:"$out/10_championship_after_win.png" \
  --screenshot 230:"$out/11_friendly.png" --screenshot 320:"$out/12_friendly_picked.png" \
  --screenshot 610:"$out/13_friendly_match.png"
facts "$out/second.jsonl" >"$out/second_facts.txt"
grep -q "Menu/StartupTeamName" "$out/second_facts.txt" && fail "the second launch asked for the name again"
grep -q "^scene 1" "$out/second_facts.txt" || fail "the friendly never reached the match"
local_kit=$(store "$data" Local)
visit_kit=$(store "$data" Visit)
echo "e2e menus: friendly kits: Local=$local_kit Visit=$visit_kit"
[ -n "$local_kit" ] && [ -n "$visit_kit" ] || fail "the friendly stored no kits"
# ---------------------------------------------------------------- ten round trips
# Friendly, a moment of play, pause, main menu (back on the friendly screen): ten times. The
# game logs its objects and resident memory at every scene load.
rounds=$work/rounds.txt
echo "40 click VsMode" >"$rounds"
for r in $(seq 0 9); do
  at=$((100 + r * 560))
  printf '%d click StartButton\n%d click PauseButton\n%d click MainMenuButton\n' \
    "$at" "$((at + 300))" "$((at + 320))" >>"$rounds"
done
run rounds "$data" 2 5800 "$rounds" --screenshot 5750:"$out/14_after_ten_rounds.png"
grep -o 'scene 0 loaded at frame [0-9]* (objects [0-9]*, resident [0-9]* kB)' "$out/rounds.txt" >"$out/rounds_memory.txt" || true
returns=$(($(wc -l <"$out/rounds_memory.txt") - 1))  # the first is the launch
[ "$returns" -ge 10 ] || fail "only $returns returns to the menus in the ten rounds"
read -r first_objects first_kb <<<"$(sed -n 2p "$out/rounds_memory.txt" | sed 's/.*objects \([0-9]*\), resident \([0-9]*\) kB)/\1 \2/')"
read -r last_objects last_kb <<<"$(tail -1 "$out/rounds_memory.txt" | sed 's/.*objects \([0-9]*\), resident \([0-9]*\) kB)/\1 \2/')"
echo "e2e menus: after the first return $first_objects objects, $first_kb kB; after the tenth $last_objects objects, $last_kb kB"
[ "$last_objects" -le $((first_objects * 105 / 100)) ] || fail "objects grew from $first_objects to $last_objects"
[ "$last_kb" -le $((first_kb * 105 / 100)) ] || fail "resident memory grew from $first_kb to $last_kb kB"

echo "e2e menus: screenshots in $out"
echo "e2e menus: PASS"

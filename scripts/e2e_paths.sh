#!/usr/bin/env bash
# Every way into a match, end to end in a real X window under Xvfb, driven only by the
# game's input script. The event log's `match` line says what each match is (mode, level,
# the two countries, the two kits) and its `result` line what was stored; the saved
# progress is read back with the sqlite3 tool after each run.
#
#   scripts/e2e_paths.sh KICKABOUT_BINARY OUT_DIR
#
# 1. The friendly's pickers, in windows of many shapes: each list is moved by its arrows, by
#    a drag and by the mouse wheel, and every match plays the two cards framed.
# 2. The paths into a match and where each stores: the friendly card, PLAY, PLAY then KITS,
#    a cup's START, NEXT after a cup win, REPLAY and RESTART, the ways back from a match,
#    and the world cup once the championship is won.
#
# Screenshots, event logs and the game's output go to OUT_DIR. Exits 77 when Xvfb or
# sqlite3 is missing (scripts/setup.sh installs them).
set -euo pipefail

bin=${1:?usage: e2e_paths.sh KICKABOUT_BINARY OUT_DIR}
out=${2:?usage: e2e_paths.sh KICKABOUT_BINARY OUT_DIR}
. "$(dirname "${BASH_SOURCE[0]}")/e2e_start.sh"
e2e_start "e2e paths" paths Xvfb xdotool sqlite3 python3
# Room for the largest window of the table.
start_xvfb "$out/xvfb.log" 1600x900x24 || fail "$xvfb_error"

run() {  # NAME DATA_DIR SEED FRAMES SCRIPT WINDOW [MORE OPTIONS...]
  local name=$1 data=$2 seed=$3 frames=$4 script=$5 window=$6
  shift 6
  ALSOFT_DRIVERS=null timeout 900 "$bin" --verbose --data-dir "$data" --seed "$seed" --unthrottled \
    --window "$window" --frames "$frames" --script "$script" --events "$out/$name.jsonl" "$@" \
    >"$out/$name.txt" 2>&1 || fail "$name: the game exited with $? (see $out/$name.txt)"
}
put() { sqlite3 "$1/prefs.db" "INSERT OR REPLACE INTO prefs (key, type, int_value) VALUES ('$2', 'int', $3)"; }
scores() {  # every stored score, "key=value" sorted
  sqlite3 "$1/prefs.db" "SELECT key || '=' || int_value FROM prefs WHERE key LIKE 'SetLevelScore%' ORDER BY key" | tr '\n' ' '
}
# The match lines of a log, "mode level local visiting local_kit visiting_kit" each.
matches() {
  python3 - "$1" <<'EOF'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["type"] == "match":
        print(e["mode"], e["level"], e["local"], e["visiting"], e["local_kit"], e["visiting_kit"])
EOF
}
# The result lines: "mode level score_local score_visiting winner next_level".
results() {
  python3 - "$1" <<'EOF'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["type"] == "result":
        print(e["mode"], e["level"], e["score_local"], e["score_visiting"], e["winner"], e["next_level"])
EOF
}
expect_matches() {  # NAME EXPECTED_LINES...
  local name=$1
  shift
  local got
  got=$(matches "$out/$name.jsonl")
  local want
  want=$(printf '%s\n' "$@")
  [ "$got" = "$want" ] || fail "$name: the matches were
$got
and not
$want"
}

# ---------------------------------------------------------------- 1. the pickers
# Where a side's list is on screen, in window pixels from the top left: the layout is made on
# a 1280 x 720 canvas scaled by the geometric mean of the two sides' ratios; the lists sit
# 310 units left and right of the middle and 90 above it; a card and its gap are 170.
geometry() {  # WIDTH HEIGHT -> "user_x rival_x y card"
  python3 -c "
import math, sys
w, h = int(sys.argv[1]), int(sys.argv[2])
s = math.sqrt(w / 1280 * h / 720)
print(round(w / 2 - 310 * s), round(w / 2 + 310 * s), round(h / 2 - 90 * s), 170 * s)" "$1" "$2"
}
# A slow drag along a list by CARDS cards (negative: toward the later ones), held still before
# it is let go so it settles without a throw. Lines of an input script, from frame F on.
drag() {  # F X Y CARDS CARD_PIXELS
  python3 -c "
import sys
f, x, y, cards, card = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
print(f'{f} mouse down {x} {y}')
for i in range(1, 9):
    print(f'{f + i * 2} mouse move {round(x + cards * card * i / 8)} {y}')
print(f'{f + 40} mouse up {round(x + cards * card)} {y}')" "$@"
}
teams=(BELGIUM FRANCE BRAZIL ENGLAND PORTUGAL SPAIN ARGENTINA URUGUAY)
kits=(Red Blue Yellow White Red Red White Blue)
expected_friendly() {  # USER_INDEX RIVAL_INDEX
  echo "friendly 0 ${teams[$1]} ${teams[$2]} ${kits[$1]} ${kits[$2]}"
}

for window in 1366x768 1536x864 1024x576 1280x719 1280x720 915x412 844x390; do
  w=${window%x*}
  h=${window#*x}
  read -r ux rx y card <<<"$(geometry "$w" "$h")"
  name=pickers_$window
  script=$work/$name.txt
  # The lists open on FRANCE (1) and BRAZIL (2). Each round moves both, starts, pauses the
  # match at once and goes back: the friendly screen opens again on its first cards.
  {
    echo "40 text E2E"
    echo "44 key down enter"
    echo "45 key up enter"
    echo "100 click VsMode"
    # Arrows: FRANCE three on, BRAZIL two back.
    for f in 160 175 190; do echo "$f click UserNextTeam"; done
    for f in 205 220; do echo "$f click RivalPrevTeam"; done
    echo "320 click StartButton"
    echo "620 key down escape"
    echo "621 key up escape"
    echo "650 click MainMenuButton"
    # Drags: FRANCE two on, BRAZIL one back.
    drag 900 "$ux" "$y" -2 "$card"
    drag 960 "$rx" "$y" 1 "$card"
    echo "1080 click StartButton"
    echo "1380 key down escape"
    echo "1381 key up escape"
    echo "1410 click MainMenuButton"
    # The wheel, over each list: FRANCE four on, BRAZIL two back then one on.
    echo "1640 mouse move $ux $y"
    for f in 1650 1665 1680 1695; do echo "$f wheel 0 -1"; done
    echo "1710 mouse move $rx $y"
    for f in 1720 1735; do echo "$f wheel 0 1"; done
    echo "1750 wheel 0 -1"
    echo "1850 click StartButton"
    echo "2150 key down escape"
    echo "2151 key up escape"
  } >"$script"
  run "$name" "$work/$name" 1 2200 "$script" "$window" \
    --screenshot 310:"$out/${name}_arrows.png" --screenshot 1070:"$out/${name}_drag.png" \
    --screenshot 1840:"$out/${name}_wheel.png"
  expect_matches "$name" "$(expected_friendly 4 0)" "$(expected_friendly 3 1)" "$(expected_friendly 5 1)"
  echo "e2e paths: $window: arrows, drag and wheel each played the framed cards"
done

# ---------------------------------------------------------------- 2. the paths
data=$work/paths
# The friendly card, played to its result; REPLAY plays it again. The result screen comes at
# a frame not known beforehand: its buttons are tried every half second.
script=$work/friendly.txt
{
  echo "40 text E2E"
  echo "44 key down enter"
  echo "45 key up enter"
  echo "100 click VsMode"
  echo "160 click StartButton"
  for f in $(seq 600 30 13000); do echo "$f click RestartButton"; done
} >"$script"
run friendly "$data" 3 12800 "$script" 1280x720 --minutes 1 --autoplay \
  --screenshot 150:"$out/paths_01_friendly.png"
[ "$(matches "$out/friendly.jsonl" | sort -u)" = "$(expected_friendly 1 2)" ] ||
  fail "friendly: the matches were $(matches "$out/friendly.jsonl" | tr '\n' ';')"
[ "$(matches "$out/friendly.jsonl" | wc -l)" -ge 2 ] || fail "friendly: REPLAY started no second match"
read -r mode level me op _ next <<<"$(results "$out/friendly.jsonl" | tail -1)"
[ "$mode $level $next" = "friendly 0 -1" ] || fail "friendly: the result was \"$mode $level ... $next\""
[ "$(scores "$data")" = "SetLevelScoreOfMyTeam00=$me SetLevelScoreOfOpponent00=$op " ] ||
  fail "friendly: stored scores are \"$(scores "$data")\", not only level 0 of the friendly"
[ -z "$(store "$data" UnlockLevels1)$(store "$data" UnlockLevels2)" ] || fail "friendly: a cup moved"
friendly_score="$me $op"
echo "e2e paths: friendly card and REPLAY: friendly level 0; stored $(scores "$data")"

# PLAY, then back from the match; PLAY again, then KITS: red for us, green for them. The main
# menu left the world cup in the globals; both are friendlies all the same.
before=$(scores "$data")
script=$work/play.txt
cat >"$script" <<'EOF'
60 click PlayButton
120 click StartButton
420 key down escape
421 key up escape
450 click MainMenuButton
700 click BackButton
820 click PlayButton
880 click KitsButton
940 click YourKitRed
960 click OpponentKitGreen
1000 click PlayButton
1300 key down escape
1301 key up escape
1330 click MainMenuButton
EOF
run play "$data" 4 1600 "$script" 1280x720 \
  --screenshot 990:"$out/paths_02_kits_chosen.png" --screenshot 1320:"$out/paths_03_pause.png" \
  --screenshot 1580:"$out/paths_04_back_on_friendly.png"
expect_matches play "$(expected_friendly 1 2)" "friendly 0 FRANCE BRAZIL Red Green"
# Back on the friendly screen its pickers dress both sides in their countries' kits again.
[ "$(store "$data" Local) $(store "$data" Visit)" = "Blue Yellow" ] ||
  fail "play: the friendly screen left the kits $(store "$data" Local) $(store "$data" Visit)"
[ "$(scores "$data")" = "$before" ] || fail "play: a match left by the pause stored a score"
echo "e2e paths: PLAY and PLAY, KITS: friendlies, kits Red and Green as picked, nothing stored"

# The championship: a country, START on level 0, played to its result (an easy opponent;
# another seed while the user's side does not win), then NEXT, RESTART on the pause screen,
# and the way back to the championship, whose START plays the level it now opens on.
put "$data" Difficulty 0
cp -r "$data" "$work/before_cup"
script=$work/cup.txt
{
  echo "60 click ChampionShip"
  echo "120 click BRAZIL"
  echo "130 click SelectButton"
  echo "220 click StartButton"
  for f in $(seq 700 30 12400); do echo "$f click NextButton"; done
} >"$script"
won=""
for seed in 5 6 7 8 9 10 11 12; do
  rm -rf "$data"
  cp -r "$work/before_cup" "$data"
  run cup "$data" "$seed" 12400 "$script" 1280x720 --minutes 1 --autoplay \
    --screenshot 210:"$out/paths_05_championship.png"
  if results "$out/cup.jsonl" | head -1 | grep -q " local 1$"; then
    won=$seed
    break
  fi
  echo "e2e paths: championship seed $seed: $(results "$out/cup.jsonl" | head -1 || echo 'no result'); trying the next"
done
[ -n "$won" ] || fail "the user's side won level 0 in none of the seeds tried"
read -r mode level me op _ next <<<"$(results "$out/cup.jsonl" | head -1)"
matches "$out/cup.jsonl" | head -2 | {
  read -r first
  read -r second
  [ "$first" = "championship 0 BRAZIL URUGUAY Yellow Blue" ] || fail "cup START played \"$first\""
  [ "$second" = "championship 1 BRAZIL BELGIUM Yellow Red" ] || fail "NEXT played \"$second\""
}
[ "$(store "$data" UnlockLevels1) $(store "$data" CurrentLevel1)" = "1 1" ] ||
  fail "the win left UnlockLevels1 $(store "$data" UnlockLevels1), CurrentLevel1 $(store "$data" CurrentLevel1)"
[ "$(store "$data" SetLevelScoreOfMyTeam10) $(store "$data" SetLevelScoreOfOpponent10)" = "$me $op" ] ||
  fail "level 0's score is not stored as $me - $op"
others=$(sqlite3 "$data/prefs.db" "SELECT key FROM prefs WHERE key GLOB 'SetLevelScoreOf*' AND key NOT IN
  ('SetLevelScoreOfMyTeam00', 'SetLevelScoreOfOpponent00', 'SetLevelScoreOfMyTeam10', 'SetLevelScoreOfOpponent10')")
[ -z "$others" ] || fail "scores stored where no match was finished: $others"
[ "$(store "$data" SetLevelScoreOfMyTeam00) $(store "$data" SetLevelScoreOfOpponent00)" = "$friendly_score" ] ||
  fail "the friendly's score changed"
[ -z "$(store "$data" UnlockLevels2)" ] || fail "the championship's win moved the world cup"
echo "e2e paths: championship START, seed $won: level 0 won $me - $op, level 1 open and selected; NEXT played level 1 against BELGIUM"

script=$work/cup_again.txt
cat >"$script" <<'EOF'
60 click ChampionShip
130 click StartButton
430 key down escape
431 key up escape
460 click RestartButton
760 key down escape
761 key up escape
790 click MainMenuButton
1050 click StartButton
1350 key down escape
1351 key up escape
1380 click MainMenuButton
EOF
run cup_again "$data" 13 1620 "$script" 1280x720 \
  --screenshot 120:"$out/paths_06_championship_on_level_1.png" \
  --screenshot 1600:"$out/paths_07_back_on_championship.png"
expect_matches cup_again "championship 1 BRAZIL BELGIUM Yellow Red" "championship 1 BRAZIL BELGIUM Yellow Red" \
  "championship 1 BRAZIL BELGIUM Yellow Red"
[ -z "$(results "$out/cup_again.jsonl")" ] || fail "cup_again: a match left by the pause stored a result"
echo "e2e paths: the championship opens on level 1; START, RESTART and START after the way back play it"

# The world cup, once the championship is complete: its own country, its own level 0.
put "$data" UnlockLevels1 8
put "$data" CurrentLevel1 -1
script=$work/world.txt
cat >"$script" <<'EOF'
60 click WorldCup
120 click SPAIN
130 click SelectButton
220 click StartButton
520 key down escape
521 key up escape
550 click MainMenuButton
EOF
run world "$data" 14 800 "$script" 1280x720 \
  --screenshot 40:"$out/paths_08_world_cup_open.png" --screenshot 780:"$out/paths_09_back_on_world_cup.png"
expect_matches world "worldcup 0 SPAIN BELGIUM Red Red"
[ "$(store "$data" SelectedCountry2) $(store "$data" UnlockLevels1)" = "SPAIN 8" ] ||
  fail "world: stored country \"$(store "$data" SelectedCountry2)\", championship $(store "$data" UnlockLevels1)"
grep -q '"path":"Menu/WorldCup"' <(python3 -c "
import json,sys
seen=False
for l in open('$out/world.jsonl'):
    e=json.loads(l)
    if e['type']=='scene' and e['index']==1: seen=True
    if seen and e['type']=='screen': print(json.dumps({'path': e['path']}, separators=(',',':')))") ||
  fail "world: the way back did not open the world cup's screen"
echo "e2e paths: world cup: its level 0 against BELGIUM, the way back to its screen"
echo "e2e paths: stored at the end: $(sqlite3 "$data/prefs.db" "SELECT group_concat(key || '=' || coalesce(int_value, text_value), ', ') FROM prefs")"
echo "e2e paths: screenshots in $out"
echo "e2e paths: PASS"

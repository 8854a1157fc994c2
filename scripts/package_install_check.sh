#!/usr/bin/env bash
# Installs the package as a player would, plays from the installed files, removes it again:
#
#   sudo bash scripts/package_install_check.sh [kickabout_<version>_<arch>.deb] [OUT_DIR]
#
# With apt: `kickabout --version` says the package's version, `kickabout sim --matches 2`
# plays, the game starts under Xvfb from /usr/games with its icon from /usr/share/kickabout,
# goes through the menus to a match and keeps its progress in the XDG data directory (of a
# scratch HOME); then `apt-get remove kickabout` takes every installed file away and leaves
# that directory as it was. The screenshots it takes, OUT_DIR/main-menu.png and
# OUT_DIR/match.png (build/deb/screenshots by default), are the ones the metainfo lists.
# Refuses to run where kickabout is already installed, so it never removes a player's copy.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls kickabout_*.deb 2>/dev/null | head -n 1)}
out=${2:-build/deb/screenshots}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "install check: no package; run scripts/package.sh" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "install check: needs root (apt-get install)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' kickabout 2>/dev/null | grep -q 'ok installed'; then
  echo "install check: kickabout is installed already; remove it first" >&2
  exit 1
fi
version=$(dpkg-deb -f "$deb" Version)
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kickabout-install-XXXXXX")
xvfb_pid=""
installed=0
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ $installed -eq 1 ]; then apt-get remove -y kickabout >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check WHAT COMMAND...: one line each
  local what=$1
  shift
  if "$@" >"$scratch/last" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
    sed 's/^/  /' "$scratch/last" | tail -n 20
  fi
}

DEBIAN_FRONTEND=noninteractive apt-get install -y "$(realpath "$deb")" >"$scratch/apt.log" 2>&1 ||
  { tail -n 20 "$scratch/apt.log"; echo "install check: apt-get install failed" >&2; exit 1; }
installed=1
dpkg -L kickabout | while read -r f; do [ -f "$f" ] && echo "$f"; done >"$scratch/files"

# A player's environment: Debian's PATH for users, a home of its own, no sound card.
export HOME=$scratch/home PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
unset XDG_DATA_HOME XDG_CONFIG_HOME
export ALSOFT_DRIVERS=null
mkdir -p "$HOME"
data=$HOME/.local/share/kickabout

check "kickabout is /usr/games/kickabout" test "$(command -v kickabout)" = /usr/games/kickabout
check "kickabout --version says $version" test "$(kickabout --version)" = "kickabout $version"
check "kickabout sim --matches 2 plays two matches" kickabout sim --matches 2

. scripts/xvfb.sh  # the working directory is the repository
start_xvfb "$scratch/xvfb.log" 1920x1080x24 ||
  { echo "install check: $xvfb_error" >&2; exit 1; }

# The first start names the team; the main menu, then a friendly's kick-off.
printf '40 text PACKAGE\n44 click OkButton\n220 click PlayButton\n260 click StartButton\n' \
  >"$scratch/menus.txt"
play() {
  kickabout --window 1280x720 --seed 5 --script "$scratch/menus.txt" \
    --screenshot "200:$out/main-menu.png" --screenshot "900:$out/match.png" --frames 910
}
check "the game plays from the installed files under Xvfb" play
check "its window takes the icon from /usr/share/kickabout" \
  grep -q 'window: icon from /usr/share/kickabout/window-icon.png' "$data/kickabout.log"
check "the match scene was reached" grep -q 'scene 1 loaded' "$data/kickabout.log"
sizes() { test "$(identify -format '%wx%h ' "$out/main-menu.png" "$out/match.png")" = "1280x720 1280x720 "; }
check "the screenshots are 1280 x 720, as the metainfo says" sizes
check "progress is kept in the XDG data directory" test -s "$data/prefs.db"
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

(cd "$data" && find . -type f -exec sha256sum {} + | sort) >"$scratch/data.before"
apt-get remove -y kickabout >"$scratch/apt.log" 2>&1 && installed=0
gone() { ! dpkg-query -W -f='${Status}' kickabout 2>/dev/null | grep -q 'ok installed'; }
check "apt-get remove kickabout removes the package" gone
left() { while read -r f; do [ ! -e "$f" ] || { echo "still there: $f"; return 1; }; done <"$scratch/files"; }
check "every installed file ($(wc -l <"$scratch/files")) is gone" left
check "the player's data directory is left as it was" \
  diff "$scratch/data.before" <(cd "$data" && find . -type f -exec sha256sum {} + | sort)

echo "screenshots: $out/main-menu.png $out/match.png"
echo "install check: $passed passed, $failed failed"
[ $failed -eq 0 ]

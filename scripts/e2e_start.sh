# Sourced by the end-to-end scripts that drive the game in a real X window, after they
# have set `bin` and `out`:
#
#   e2e_start LABEL NAME TOOL...   exits 77 when a TOOL is missing (scripts/setup.sh
#                                  installs them all); empties OUT_DIR of an earlier run's
#                                  screenshots, logs and output; makes $work, a scratch
#                                  directory removed at exit, when Xvfb (xvfb.sh) and
#                                  whatever the script lists in $e2e_pids are stopped
#   fail MESSAGE...                says "LABEL: FAIL: MESSAGE" and exits 1
#   store DATA_DIR KEY             one stored preference's value
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

e2e_start() {
  e2e_label=$1
  local name=$2 tool
  shift 2
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$e2e_label: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
  done
  mkdir -p "$out"
  rm -f "$out"/*.png "$out"/*.jsonl "$out"/*.txt
  work=$(mktemp -d "${TMPDIR:-/tmp}/kickabout-$name-XXXXXX")
  xvfb_pid="" e2e_pids=""
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  exec 3>&- 2>/dev/null || true  # a pipe to a helper the script started, if any
  local pid
  for pid in $e2e_pids $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "$e2e_label: FAIL: $*"
  exit 1
}

store() { sqlite3 "$1/prefs.db" "SELECT coalesce(int_value, text_value) FROM prefs WHERE key = '$2'"; }

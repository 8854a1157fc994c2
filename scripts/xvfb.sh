# Sourced by the scripts that run the game in a real X window.
#
#   start_xvfb LOG [SCREEN]   starts Xvfb on a free display with a SCREEN of
#                             WIDTHxHEIGHTxDEPTH (1280x720x24 unless given), waits until it
#                             answers, exports DISPLAY and sets xvfb_pid (the caller's
#                             cleanup kills it); returns 1 when no display could be had.
#
# Tests run in parallel, so the display is picked at random and Xvfb says if it is taken.
start_xvfb() {
  local log=$1 screen=${2:-1280x720x24} attempt n
  xvfb_pid=""
  for attempt in $(seq 1 20); do
    n=$((99 + RANDOM % 900))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then break 2; fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  [ -n "$xvfb_pid" ] || return 1
  export DISPLAY=":$n"
}

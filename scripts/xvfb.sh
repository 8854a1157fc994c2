# Sourced by the scripts that run the game in a real X window.
#
#   start_xvfb LOG [SCREEN]   starts Xvfb on a free display with a SCREEN of
#                             WIDTHxHEIGHTxDEPTH (1280x720x24 unless given), waits until it
#                             answers, exports DISPLAY and sets xvfb_pid (the caller's
#                             cleanup kills it); returns 1 when no display could be had,
#                             with the reason in xvfb_error.
#
# Tests run in parallel, so the display is picked at random and Xvfb says if it is taken.
# A started server is waited for as long as a loaded machine needs (30 s at most).
start_xvfb() {
  local log=$1 screen=${2:-1280x720x24} n deadline
  xvfb_pid="" xvfb_error=""
  for _ in $(seq 1 20); do
    n=$((99 + RANDOM % 900))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    deadline=$((SECONDS + 30))
    while kill -0 "$xvfb_pid" 2>/dev/null; do
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        xvfb_error="Xvfb on :$n did not answer within 30 s; "
        break
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  xvfb_error+="could not start Xvfb on a free display (see $log)"
  return 1
}

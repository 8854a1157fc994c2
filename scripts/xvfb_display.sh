# Sourced by the scripts that need a real X window: start_xvfb SCREEN LOG starts Xvfb on a
# free display (e.g. start_xvfb 1280x720x24 "$out/xvfb.log"), exports DISPLAY and sets
# xvfb_pid; it fails, with the reason in xvfb_error, when no display could be had. Other
# runs may hold some displays, so one is picked at random and Xvfb says if it is taken; a
# started server is waited for until it answers, as long as a loaded machine needs (30 s
# at most).
start_xvfb() {
  local screen=$1 log=$2 n deadline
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

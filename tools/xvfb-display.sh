# Sourced by the scripts that run the real program on a virtual X display.
# start_xvfb FIRST LAST WIDTH HEIGHT LOG: starts Xvfb on the first display
# number from FIRST to LAST that nobody uses, sets `display` and `xvfb_pid`,
# and waits until its socket is there (a minute at most, however busy the
# machine); fails, saying so, when no number is free or Xvfb ends first. The
# caller stops `xvfb_pid`.
start_xvfb() {
  local first=$1 last=$2 width=$3 height=$4 log=$5 n
  display=""
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "no free X display" >&2; return 1; }
  Xvfb ":$display" -screen 0 "${width}x${height}x24" -nolisten tcp >"$log" 2>&1 &
  xvfb_pid=$!
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  echo "Xvfb did not open its display" >&2
  return 1
}

# Sourced by the scripts that measure the real program in the loopback world
# on a virtual X display. The world takes the client's own ports, so nothing
# else may hold them.
#   world_measure_begin SCREEN_W SCREEN_H: fails unless the world's ports are
#     free; makes the work folder `work`, starts Xvfb (DISPLAY set) and stops
#     `app_pid`, `world_pid` and `xvfb_pid` and removes `work` on exit.
#   stop PID: ends the process, if it runs, and waits for it.
#   wait_drawn X Y: waits until the screen's pixel at (x, y) is not black,
#     up to 30 s; fails when `app_pid` ends first.
#   open_free_room_card: in the program just started at 1600x900 (`app_pid`,
#     its output in $work/program.log), logs in, skips the guide and opens
#     the game building's free-room card.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"

xvfb_pid=""
world_pid=""
app_pid=""

stop() {
  local pid=$1
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}

world_measure_cleanup() {
  stop "$app_pid"
  stop "$world_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}

world_measure_begin() {
  if ss -ltn | grep -qE ':(10155|10255|1020[1-5]|10355) '; then
    echo "measure: the world's ports are taken" >&2
    exit 1
  fi
  work=$(mktemp -d)
  trap world_measure_cleanup EXIT
  trap 'exit 143' TERM INT
  start_xvfb 171 230 "$1" "$2" "$work/xvfb.log"
  export DISPLAY=":$display"
}

wait_drawn() {
  for _ in $(seq 1 60); do
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || return 1
    local pixel
    pixel=$(xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
    awk -v m="$pixel" 'BEGIN { exit !(m > 0.05) }' && return 0
  done
  return 1
}

open_free_room_card() {
  wait_drawn 712 450 || { cat "$work/program.log" >&2; echo "measure: no login form" >&2; exit 1; }
  sleep 8                                               # the loading screen, then the form
  xdotool mousemove 712 450 click 1 && sleep 0.5 && xdotool type --delay 50 newcomer
  xdotool mousemove 712 537 click 1 && sleep 0.5 && xdotool type --delay 50 secret
  xdotool mousemove 125 150 click 1 && sleep 0.5
  xdotool mousemove 963 636 click 1 && sleep 8          # 登录; the plaza and its guide
  xdotool mousemove 749 636 click 1 && sleep 2          # the guide's 跳过
  xdotool mousemove 1087 440 click 1 && sleep 2.5       # the game building 对弈
  xdotool mousemove 600 470 click 1 && sleep 2          # the free-room card 自由场
}

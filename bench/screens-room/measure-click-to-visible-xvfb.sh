#!/usr/bin/env bash
# From a click to what the player sees, on the real program under a virtual X
# display: screen-settle.py samples a region of the screen as fast as it can
# from just before the click until the picture has rested 1.5 s, and gives the
# ms from the click to the first change, the ms to the final picture and the
# number of distinct pictures shown meanwhile. Each run is a fresh loopback
# world (no crowd), a fresh process on a fresh user folder, logged in as
# newcomer, the guide skipped, and then these cases in turn:
#   a  the records panel 谱 from the plaza opened again (opened, closed, the
#      second opening measured); region: a band of the plaza without its
#      animations, which the panel covers
#   b  自由二区 entered from the game building's free-room card
#   c  a seat at table 1: the table window with its rule panel (确定 after)
#   d  战 in the table window: its play panel's slide; span_pictures counts
#      the pictures of its first 400 ms from the first change
#   e  the room's table list dragged: a press, moves over 1.2 s, a release;
#      reports also the pictures per second while dragging
# The last lines give each case's median and range over the runs. The world
# takes the client's own ports (login 10155 ...): nothing else may hold them.
# The window is 1600x900 (a 2000x900 screen) or 1920x1080 (a 2400x1080
# screen); clicks are the 1600x900 layout's pixels, scaled. Each case's rested
# picture goes to <build dir>/screenshots/click-<size>-<case>-<run>.png, its
# samples' timeline to ...-<run>.timeline and (but for the drag) the first
# pictures it showed, the sampled region only, to ...-<run>/NUMBER.ppm.
# QP_WORLD_SERVER names another loopback server than the build's own.
#   usage: measure-click-to-visible-xvfb.sh <build dir> [runs=5] [1600x900|1920x1080]
set -euo pipefail

build=$(cd "${1:?usage: measure-click-to-visible-xvfb.sh <build dir> [runs] [1600x900|1920x1080]}" && pwd)
runs=${2:-5}
size=${3:-1600x900}
case "$size" in
  1600x900) screen_w=2000 screen_h=900 scale=1 ;;
  1920x1080) screen_w=2400 screen_h=1080 scale=1.2 ;;
  *) echo "measure: the window is 1600x900 or 1920x1080" >&2; exit 1 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
program="$build/app/qingping"
server=${QP_WORLD_SERVER:-"$build/tests/server/qp_test_server"}
for file in "$program" "$server"; do [ -x "$file" ] || { echo "measure: $file is missing" >&2; exit 1; }; done
source "$here/../../tools/world-measure.sh"
world_measure_begin "$screen_w" "$screen_h"
shots="$build/screenshots"
mkdir -p "$shots"

# Scales the 1600x900 layout's figures to the window.
px() {
  local out=() v
  for v in "$@"; do out+=("$(awk -v v="$v" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }')"); done
  echo "${out[@]}"
}
click() {
  local xy
  xy=$(px "$1" "$2")
  xdotool mousemove ${xy} click 1
  sleep "$3"
}
# measure CASE RUN X,Y,W,H [--span MS] ACT...: one act sampled; its line goes to the results.
measure() {
  local name=$1 run=$2 region act line span=()
  region=$(px ${3//,/ })
  shift 3
  [ "$1" != --span ] || { span=(--span "$2"); shift 2; }
  act=("$1")
  shift
  act+=($(px "${@:1:4}"))
  [ $# -le 4 ] || act+=("${@:5}")
  local keep=()
  [ "$name" = e ] || keep=(--pictures "$shots/click-$size-$name-$run")  # not while dragging: copies take time
  rm -rf "$shots/click-$size-$name-$run"
  line=$(nice -n -10 python3 "$here/screen-settle.py" --region "${region// /,}" \
    --timeline "$shots/click-$size-$name-$run.timeline" "${keep[@]}" "${span[@]}" "${act[@]}")
  echo "  $name: $line"
  echo "$name $line" >>"$work/results.txt"
  xwd -root -silent | convert xwd:- -crop "$(px 1600 900 | tr ' ' x)+0+0" "png:$shots/click-$size-$name-$run.png" \
    2>/dev/null || true
}

for run in $(seq 1 "$runs"); do
  "$server" --world >"$work/world.log" 2>&1 &
  world_pid=$!
  sleep 1
  kill -0 "$world_pid" 2>/dev/null || { cat "$work/world.log" >&2; echo "measure: the world did not start" >&2; exit 1; }
  rm -rf "$work/appdata" && mkdir -p "$work/appdata"
  env APPDATA="$work/appdata" HOME="$work" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy "$program" \
    >"$work/program.log" 2>&1 &
  app_pid=$!
  wait_drawn $(px 712 450) || { cat "$work/program.log" >&2; echo "measure: no login form" >&2; exit 1; }
  sleep 8                                               # the loading screen, then the form
  click 712 450 0.5 && xdotool type --delay 50 newcomer
  click 712 537 0.5 && xdotool type --delay 50 secret
  click 125 150 0.5
  click 963 636 8                                       # 登录; the plaza and its guide
  click 749 636 2                                       # the guide's 跳过
  echo "run $run:"
  click 187 830 2                                       # 谱, the first time
  click 1537 68 2                                       # its close
  measure a "$run" 0,400,1600,225 click 187 830         # 谱 again
  click 1537 68 2
  click 1087 440 2.5                                    # the game building 对弈
  click 600 470 2                                       # the free-room card 自由场
  measure b "$run" 0,150,1600,450 click 600 446         # 自由二区
  measure c "$run" 0,100,1440,700 click 656 187         # table 1's left seat
  click 1199 832 2                                      # the rule panel's 确定
  measure d "$run" 0,340,700,450 --span 400 click 57 555  # 战, below the seats' ticking clocks
  click 563 448 1                                       # the play panel's handle: back
  click 68 33 1.5                                       # the 大厅 tab
  measure e "$run" 150,140,1220,720 drag 1150 750 1150 250 1.2
  stop "$app_pid"
  app_pid=""
  stop "$world_pid"
  world_pid=""
done

# Median and range of one figure of one case over the runs.
summary() {
  local name=$1 field=$2
  awk -v name="$name" -v field="$field" '$1 == name { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == field) print kv[2] } }' \
    "$work/results.txt" | sort -n | awk -v what="$name $field" '{ a[NR] = $1 }
      END { if (NR == 0) exit; printf "%-20s median %6s   range %s .. %s   (", what, a[int((NR + 1) / 2)], a[1], a[NR];
            for (i = 1; i <= NR; ++i) printf "%s%s", a[i], i < NR ? " " : ")\n" }'
}
echo "window $size, $runs runs:"
for name in a b c d e; do
  for field in first_ms final_ms pictures changes; do summary "$name" "$field"; done
done
summary d span_pictures
summary e drag_changes
summary e drag_fps
awk '{ for (i = 2; i <= NF; ++i) if ($i == "settled=0") print "not settled: " $1 }' "$work/results.txt" | sort | uniq -c

#!/usr/bin/env bash
# The real program's first entry into a crowded room, as the player meets it:
# the loopback world with 自由二区 crowded (--crowd users seated, 65,535
# tables whose states come 3,840 to a 4/101), the program on a virtual X
# display at its default window (1600x900 on a 2000x900 screen), logged in,
# the guide skipped, the game building's free-room card opened, and 自由二区
# clicked. From the click on, the main thread's state is sampled for
# `seconds` (main-thread-stretches.py): each run prints its longest stretches
# without a rest; the last lines give the longest of each run and the most
# processor time of one stretch of each run, with their medians. Every run is a fresh process on a fresh user folder. The world
# takes the client's own ports (login 10155 ...): nothing else may hold them.
# Clicks are at the window's pixels of the 1600x900 layout; a screenshot of
# each run's room goes to <build dir>/screenshots/room-entry-<run>.png.
# With a face picture (a PNG or JPEG of at most 65,024 bytes), 14 users with
# uploaded faces sit at the seven tables the room shows first (the world's
# --faces 14, ids 4001 to 4014), and every run's user folder holds that
# picture as their cached face, current for their version 1: the entry draws
# the 14 from the face folder. QP_WORLD_SERVER names another loopback
# server than the build's own, so an older program meets the same world.
#   usage: measure-room-entry-xvfb.sh <build dir> [runs=5] [crowd=3000] [seconds=15] [face picture]
set -euo pipefail

build=$(cd "${1:?usage: measure-room-entry-xvfb.sh <build dir> [runs] [crowd] [seconds] [face picture]}" && pwd)
runs=${2:-5}
crowd=${3:-3000}
seconds=${4:-15}
face=${5:-}
faces=0
if [ -n "$face" ]; then
  face=$(realpath "$face")
  [ -f "$face" ] && [ "$(stat -c %s "$face")" -le 65024 ] || { echo "measure: $face is no face picture of at most 65,024 bytes" >&2; exit 1; }
  faces=14
fi
here=$(cd "$(dirname "$0")" && pwd)
program="$build/app/qingping"
server=${QP_WORLD_SERVER:-"$build/tests/server/qp_test_server"}
for file in "$program" "$server"; do [ -x "$file" ] || { echo "measure: $file is missing" >&2; exit 1; }; done
source "$here/../../tools/world-measure.sh"
world_measure_begin 2000 900
stop_app() {
  stop "$app_pid"
  app_pid=""
}
world=(--world --crowd "$crowd")
[ "$faces" -eq 0 ] || world+=(--faces "$faces")
"$server" "${world[@]}" >"$work/world.log" 2>&1 &
world_pid=$!
sleep 1
kill -0 "$world_pid" 2>/dev/null || { cat "$work/world.log" >&2; echo "measure: the world did not start" >&2; exit 1; }


longest=()
mostcpu=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/appdata" && mkdir -p "$work/appdata"
  # A cached face: its version and length (4 bytes each, little-endian), then the picture.
  [ "$faces" -eq 0 ] || mkdir -p "$work/appdata/qingping/customface"
  for n in $(seq 1 "$faces"); do
    python3 -c 'import struct, sys; picture = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(struct.pack("<II", 1, len(picture)) + picture)' \
      "$face" "$work/appdata/qingping/customface/$((4000 + n)).dat"
  done
  env APPDATA="$work/appdata" HOME="$work" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy "$program" \
    >"$work/program.log" 2>&1 &
  app_pid=$!
  open_free_room_card
  # The sampler above the busy machine, so its own delays do not join stretches.
  # The click waits until it samples: an interpreter slow to start would
  # otherwise miss the stretch's beginning.
  rm -f "$work/sampling"
  nice -n -10 python3 "$here/main-thread-stretches.py" "$app_pid" "$seconds" 5 "$work/sampling" >"$work/stretches.txt" &
  sampler=$!
  for _ in $(seq 1 200); do [ -e "$work/sampling" ] || ! kill -0 "$sampler" 2>/dev/null && break; sleep 0.05; done
  sleep 0.2
  xdotool mousemove 600 446 click 1                     # 自由二区
  wait "$sampler"
  echo "run $run:"
  cat "$work/stretches.txt"
  longest+=("$(awk 'NR == 2 { print $1 }' "$work/stretches.txt")")
  mostcpu+=("$(awk '/^most cpu/ { print $6 }' "$work/stretches.txt")")
  mkdir -p "$build/screenshots"
  xwd -root -silent | convert xwd:- "png:$build/screenshots/room-entry-$run.png" 2>/dev/null || true
  stop_app
done
summary() {
  sort -n | awk -v what="$1" '{ a[NR] = $1 } END { printf "%s (ms):", what; for (i = 1; i <= NR; ++i) printf " %s", a[i]; printf "; median %s\n", a[int((NR + 1) / 2)] }'
}
printf '%s\n' "${longest[@]}" | summary "longest stretch of each run"
printf '%s\n' "${mostcpu[@]}" | summary "most cpu in one stretch of each run"

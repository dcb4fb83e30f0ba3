#!/usr/bin/env bash
# A long hall-chat line on the real program, as the player meets it: the
# loopback world with --long-line N (someone in a free room says one hall
# line of N units 8 s after the player entered it, the room's chatter going
# on after it every few seconds), the program on a virtual X display at its
# default window (1600x900 on a 2000x900 screen), logged in, the guide
# skipped, the game building's free-room card opened, 自由对弈 clicked and
# the room's chat panel opened (聊) 3 s later, before the long line comes.
# From just before the room's click the main thread's state is sampled for
# `seconds` (main-thread-stretches.py) and its stretches without a rest lined
# up with the lines the world said (long-chat-stretches.py): each run prints
# the long line's stretch (what the player waits with the window frozen) and
# the processor time in it, then each following line's stretch. The last lines
# give each figure's runs and median. Every run is a fresh world and a fresh
# process on a fresh user folder. The kind is the line's text: ideo ("。"
# repeated), mixed (Chinese and Latin words with spaces) or emoticon (the
# emoticon table's codes). The world takes the client's own ports (login
# 10155 ...): nothing else may hold them. Clicks are at the window's pixels
# of the 1600x900 layout; the window showing the end of the long line and
# the first line after it goes to <build dir>/screenshots/long-chat-<N>-<kind>-<run>.png. QP_WORLD_SERVER
# names another loopback server than the build's own.
#   usage: measure-long-chat-xvfb.sh <build dir> [runs=3] [N=32000] [kind=ideo] [seconds=50]
set -euo pipefail

build=$(cd "${1:?usage: measure-long-chat-xvfb.sh <build dir> [runs] [N] [kind] [seconds]}" && pwd)
runs=${2:-3}
units=${3:-32000}
kind=${4:-ideo}
seconds=${5:-50}
case "$kind" in
  ideo | mixed | emoticon) ;;
  *) echo "measure: the kind is ideo, mixed or emoticon" >&2; exit 1 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
sampler_py="$here/../screens-room/main-thread-stretches.py"
program="$build/app/qingping"
server=${QP_WORLD_SERVER:-"$build/tests/server/qp_test_server"}
for file in "$program" "$server"; do [ -x "$file" ] || { echo "measure: $file is missing" >&2; exit 1; }; done
source "$here/../../tools/world-measure.sh"
world_measure_begin 2000 900
shots="$build/screenshots"
mkdir -p "$shots"


# Whether the main thread rests between frames (asleep in a nanosleep).
resting() {
  grep -q nanosleep "/proc/$app_pid/task/$app_pid/wchan" 2>/dev/null
}
# The window once the long line and the first line after it are shown: the
# world has said both, and the program has rested twice a second and a half
# apart since (a frozen window shows what was before). At the sampling's end
# whatever it shows.
shoot_chat() {
  local end=$((SECONDS + seconds)) said
  while [ "$SECONDS" -lt "$end" ]; do
    said=$(awk '/^chat long/ { on = 1; next } on && /^chat / { n++ } END { print n + 0 }' "$work/world.log")
    [ "$said" -ge 1 ] && break
    sleep 0.2
  done
  sleep 1
  for _ in 1 2; do
    while [ "$SECONDS" -lt "$end" ] && ! resting; do sleep 0.1; done
    sleep 1.5
  done
  xwd -root -silent | convert xwd:- -crop 1600x900+0+0 "png:$1" 2>/dev/null || true
}

: >"$work/figures.txt"
for run in $(seq 1 "$runs"); do
  "$server" --world --long-line "$units" --long-line-kind "$kind" >"$work/world.log" 2>&1 &
  world_pid=$!
  sleep 1
  kill -0 "$world_pid" 2>/dev/null || { cat "$work/world.log" >&2; echo "measure: the world did not start" >&2; exit 1; }
  rm -rf "$work/appdata" && mkdir -p "$work/appdata"
  env APPDATA="$work/appdata" HOME="$work" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy "$program" \
    >"$work/program.log" 2>&1 &
  app_pid=$!
  open_free_room_card
  # The sampler above the busy machine, so its own delays do not join
  # stretches; the click waits until it samples.
  rm -f "$work/sampling"
  nice -n -10 python3 "$sampler_py" "$app_pid" "$seconds" 5 "$work/sampling" "$work/stretches.tsv" \
    >"$work/stretches.txt" &
  sampler=$!
  for _ in $(seq 1 200); do [ -e "$work/sampling" ] || ! kill -0 "$sampler" 2>/dev/null && break; sleep 0.05; done
  sleep 0.2
  xdotool mousemove 600 320 click 1 && sleep 3          # 自由对弈
  xdotool mousemove 57 646 click 1                      # 聊, the chat panel
  shoot_chat "$shots/long-chat-$units-$kind-$run.png" &
  shooter=$!
  wait "$sampler"
  wait "$shooter" || true
  echo "run $run:"
  cat "$work/stretches.txt"
  python3 "$here/long-chat-stretches.py" "$work/world.log" "$work/stretches.tsv" | tee "$work/lines.txt" || true
  grep '^figures:' "$work/lines.txt" >>"$work/figures.txt" || true
  stop "$app_pid"
  app_pid=""
  stop "$world_pid"
  world_pid=""
done

# A figure's runs and median from the figures lines ("figures: long MS cpu MS after MS cpu MS ...").
summary() {
  local field=$1 what=$2
  awk -v f="$field" '{ print $f }' "$work/figures.txt" | sort -n |
    awk -v what="$what" '{ a[NR] = $1 } END { if (NR == 0) { print what ": no run measured"; exit }
      printf "%s (ms):", what; for (i = 1; i <= NR; ++i) printf " %s", a[i]; printf "; median %s\n", a[int((NR + 1) / 2)] }'
}
echo "a hall line of $units units ($kind), $runs runs:"
summary 3 "the long line's stretch"
summary 5 "its processor time"
summary 7 "the longest stretch of a line after it"
summary 9 "its processor time"
summary 13 "a stretch's median processor time"

#!/usr/bin/env bash
# The real program's processor use at the login scene on a virtual X display:
# starts it under Xvfb, waits until the login scene stands (warm-up seconds),
# then reads the process's user + system ticks from /proc/<pid>/stat over the
# given seconds and prints them as a share of one core, with the machine's
# load average. Extra arguments become environment settings of the program
# (e.g. SDL_RENDER_DRIVER=opengl to force the GL renderer).
#   usage: measure-xvfb.sh <build dir> [seconds=10] [warm-up=10] [NAME=value ...]
set -euo pipefail

build=$(cd "${1:?usage: measure-xvfb.sh <build dir> [seconds] [warm-up] [NAME=value ...]}" && pwd)
seconds=${2:-10}
warmup=${3:-10}
shift $(( $# < 3 ? $# : 3 ))
program="$build/app/qingping"
[ -x "$program" ] || { echo "measure: $program is missing" >&2; exit 1; }
work=$(mktemp -d)

xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -TERM "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill -TERM "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../../tools/xvfb-display.sh"
start_xvfb 161 230 2000 900 "$work/xvfb.log"

mkdir -p "$work/appdata"
env DISPLAY=":$display" APPDATA="$work/appdata" HOME="$work" SDL_AUDIODRIVER=dummy "$@" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
sleep "$warmup"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log" >&2; echo "measure: the program ended" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
threads=$(ls "/proc/$app_pid/task" | wc -l)
start=$(ticks)
sleep "$seconds"
end=$(ticks)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" -v th="$threads" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" -v cores="$(nproc)" \
  'BEGIN { printf "login scene under Xvfb: %.1f %% of one core over %d s (%d threads; load average %s on %d cores)\n", 100 * t / hz / s, s, th, load, cores }'

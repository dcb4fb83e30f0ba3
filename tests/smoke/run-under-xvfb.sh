#!/usr/bin/env bash
# Smoke test of the real program: start it on a virtual X display, wait until
# it has drawn, check a screenshot of the display has non-black pixels, check
# its window has the size of the default preset at the top-left corner and a
# UTF-8 name, a second copy ends saying why and raises it, resize it smaller and larger (it
# must live on and fill the window), check the GL driver wrote no shader cache, end it
# with SIGTERM (it must exit cleanly) and keep the screenshot in
# <build dir>/screenshots/. Xvfb is always stopped. The program's user data
# goes to a temporary folder.
#   usage: run-under-xvfb.sh <build dir>
set -euo pipefail

build=$(cd "${1:?usage: run-under-xvfb.sh <build dir>}" && pwd)
program="$build/app/qingping"
shots="$build/screenshots"
work=$(mktemp -d)
mkdir -p "$shots"
[ -x "$program" ] || { echo "smoke: $program is missing" >&2; exit 1; }

xvfb_pid=""
app_pid=""
cover_pid=""
cleanup() {
  if [ -n "$cover_pid" ]; then kill -TERM "$cover_pid" 2>/dev/null || true; fi
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, it still stops Xvfb and the program.
trap 'exit 143' TERM INT

# Wider than 16:9, so the default preset (full height, 16:9) leaves a strip
# on the right: 16 * 900 / 9 = 1600.
screen_width=2000
screen_height=900
expected_window="1600x900+0+0"
source "$(dirname "$0")/../../tools/xvfb-display.sh"
# Every wait for the program or the X server ends on what it waits for; this
# ceiling only ends a run that would otherwise hang, never a slow one.
ceiling=60
start_xvfb 91 160 "$screen_width" "$screen_height" "$work/xvfb.log"
export DISPLAY=":$display"

# Runs the command given until it succeeds, every 0.1 s up to the ceiling;
# fails at the ceiling.
wait_until() {
  local end=$((SECONDS + ceiling))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# True when the window (a number) is the top one of the display.
on_top() {
  local topmost
  topmost=$(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1; exit }')
  [ -n "$1" ] && [ -n "$topmost" ] && [ "$((topmost))" -eq "$(($1))" ]
}
# True once the covering xlogo shows its window, which it names in `cover`.
cover_shown() {
  cover=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1)
  [ -n "$cover" ]
}
# True when a screenshot shows the strip right of the first 1600 columns drawn.
strip_drawn() {
  xwd -root -silent >"$work/display.xwd" 2>/dev/null && convert "xwd:$work/display.xwd" "png:$shot" 2>/dev/null || return 1
  local brightest
  brightest=$(convert "$shot" -crop 200x900+1640+0 -colorspace Gray -format "%[fx:maxima]" info: 2>/dev/null || echo 0)
  awk -v m="$brightest" 'BEGIN { exit !(m > 0.05) }'
}

# One run of the program with the given SDL render driver ("" = SDL's choice;
# "software" = SDL's software renderer, which our own rasteriser draws for).
run_once() {
  local driver=$1 name=$2
  mkdir -p "$work/appdata"
  env APPDATA="$work/appdata" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy ${driver:+SDL_RENDER_DRIVER="$driver"} "$program" >"$work/program.log" 2>&1 &
  app_pid=$!

  # Wait until the program has drawn something that is not black.
  shot="$work/display.png"
  local drawn=no status="" end=$((SECONDS + ceiling))
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || break
    if xwd -root -silent >"$work/display.xwd" 2>/dev/null && convert "xwd:$work/display.xwd" "png:$shot" 2>/dev/null; then
      brightest=$(convert "$shot" -colorspace Gray -format "%[fx:maxima]" info: 2>/dev/null || echo 0)
      if awk -v m="$brightest" 'BEGIN { exit !(m > 0.05) }'; then drawn=yes; break; fi
    fi
  done

  if [ "$drawn" != yes ]; then
    echo "smoke: the program drew nothing visible (render driver '$driver')" >&2
    cat "$work/program.log" >&2 || true
    [ -f "$shot" ] && cp "$shot" "$shots/$name-failed.png"
    exit 1
  fi
  cp "$shot" "$shots/$name.png"

  # The game window: top-level, preset size, at the origin of the screen.
  if ! xwininfo -root -tree | grep -q " $expected_window "; then
    echo "smoke: no window of $expected_window; the windows are:" >&2
    xwininfo -root -tree >&2 || true
    exit 1
  fi

  local window
  window=$(xdotool search --pid "$app_pid" --onlyvisible 2>/dev/null | head -n 1)
  [ -n "$window" ] || { echo "smoke: the program's window is not found" >&2; exit 1; }

  # The title is UTF-8: WM_NAME may not call its bytes Latin-1 (STRING).
  local names
  names=$(xprop -id "$window" WM_NAME _NET_WM_NAME)
  if grep -q '^WM_NAME(STRING)' <<<"$names" || ! grep -q '^_NET_WM_NAME(UTF8_STRING) = "青枰弈苑 "' <<<"$names"; then
    echo "smoke: the window's names are not UTF-8:" >&2
    echo "$names" >&2
    exit 1
  fi

  # A second copy on the same user data says why it ends and raises the
  # running copy's window (here from under another one); the first lives on.
  xlogo -geometry 500x400+100+100 >/dev/null 2>&1 &
  cover_pid=$!
  local cover=""
  if ! wait_until cover_shown || ! wait_until on_top "$cover"; then
    echo "smoke: the covering window did not come up" >&2
    exit 1
  fi
  set +e
  env APPDATA="$work/appdata" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy ${driver:+SDL_RENDER_DRIVER="$driver"} timeout "$ceiling" "$program" >"$work/second.log" 2>&1
  local second=$?
  set -e
  if [ "$second" -eq 124 ] || ! grep -q "another copy is already running" "$work/second.log" || ! kill -0 "$app_pid" 2>/dev/null; then
    echo "smoke: a second copy did not end saying that one runs (status $second):" >&2
    cat "$work/second.log" >&2 || true
    exit 1
  fi
  # The running copy raises its window when it hears of the second.
  local raised=yes
  wait_until on_top "$window" || raised=no
  kill "$cover_pid" 2>/dev/null || true
  wait "$cover_pid" 2>/dev/null || true
  cover_pid=""
  if [ "$raised" != yes ]; then
    echo "smoke: the second copy did not raise the running copy's window:" >&2
    xwininfo -root -children >&2 || true
    exit 1
  fi

  # A tiling window manager or a small screen resizes the window whatever
  # its size hints say: smaller, then larger than the design. The program
  # lives on and fills the larger window (letterboxed, not in a corner).
  for size in "1000 600" "1200 700" "1900 900"; do
    # shellcheck disable=SC2086
    xdotool windowsize "$window" $size
    sleep 2
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "smoke: the program ended when its window was resized to $size (render driver '$driver')" >&2
      cat "$work/program.log" >&2 || true
      exit 1
    fi
  done
  # The strip right of the first 1600 columns is drawn at 1900 wide, once
  # the program has drawn at the new size.
  local grown=yes
  wait_until strip_drawn || grown=no
  cp "$shot" "$shots/$name-resized.png"
  if [ "$grown" != yes ]; then
    echo "smoke: the picture did not grow with the window (render driver '$driver')" >&2
    exit 1
  fi

  # The renderer's probe leaves the GL driver no shader cache to write: on a
  # full disk, Mesa's mapped cache index ends the start with SIGBUS.
  if compgen -G "$work/cache/mesa_shader_cache*" >/dev/null; then
    echo "smoke: the GL driver wrote a shader cache at start (render driver '$driver'):" >&2
    ls -d "$work/cache/"mesa_shader_cache* >&2
    exit 1
  fi

  # No debugging lines at every start.
  if grep -E '^(curAppVersion|apkpath|cachePath):' "$work/program.log" >&2; then
    echo "smoke: the program printed debugging lines" >&2
    exit 1
  fi

  # End it the way a session manager would; it must leave through its normal exit.
  kill -TERM "$app_pid"
  local end=$((SECONDS + ceiling))
  while [ "$SECONDS" -lt "$end" ]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      set +e; wait "$app_pid"; status=$?; set -e
      break
    fi
    sleep 0.1
  done
  if [ -z "$status" ]; then
    echo "smoke: the program did not end after SIGTERM" >&2
    exit 1
  fi
  app_pid=""
  if [ "$status" -ne 0 ]; then
    echo "smoke: the program exited with status $status" >&2
    cat "$work/program.log" >&2 || true
    exit 1
  fi
}

run_once "" smoke-xvfb
run_once software smoke-xvfb-software
echo "smoke: ok (screenshots $shots/smoke-xvfb*.png)"

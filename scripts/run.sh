#!/usr/bin/env bash
# Installs what the program needs, builds only the program and its resources
# (tests, benchmarks and the sanitizer toolchain belong to scripts/test.sh)
# and starts it. Arguments are handed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: the client opens a window and needs a display; there is none (DISPLAY is not set)." >&2
  echo "run.sh: on a machine without one, start it on a virtual display:" >&2
  echo "run.sh:   apt-get install xvfb xauth && xvfb-run -a -s '-screen 0 1600x900x24' bash scripts/run.sh" >&2
  exit 1
fi
cd "$root/build/app"
exec ./qingping "$@"

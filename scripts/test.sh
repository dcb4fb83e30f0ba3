#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the release build's screen and end-to-end tests, the smoke test of the
# real program under Xvfb, then the parser, model and network tests and the
# fuzz targets under ASan+UBSan (the fuzz targets share one time budget), and
# the tests of threaded code under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QP_JOBS:-$(nproc)}
bash "$root/scripts/install-deps.sh"

# Runs ctest in a build folder; when a test fails, says again after the
# summary what failed in it, since its output lies far above among the rest.
run_ctest() {
  local dir=$1
  shift
  local status=0
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") || status=$?
  if [ "$status" -ne 0 ]; then
    python3 "$root/tools/failure-digest.py" "$dir" || true
  fi
  return "$status"
}

# No test runs the benchmarks, so the test command does not build them; the
# tests marked for the sanitizers are built and run there only.
QP_BUILD_BENCH=OFF QP_CHECKED_ELSEWHERE=ON bash "$root/scripts/build.sh" release
# Layers kept, no library cycle and the house format, before anything runs.
python3 "$root/tools/check-layers.py" --build "$root/build"
bash "$root/tools/check-format.sh"
# The smoke test mostly waits for the program to draw, so it runs beside the
# release build's tests rather than after them; its output follows theirs.
smoke_pid=""
smoke_log=$(mktemp)
trap 'if [ -n "$smoke_pid" ]; then kill "$smoke_pid" 2>/dev/null || true; wait "$smoke_pid" 2>/dev/null || true; fi; rm -f "$smoke_log"' EXIT
if [ -x "$root/build/app/qingping" ]; then
  bash "$root/tests/smoke/run-under-xvfb.sh" "$root/build" >"$smoke_log" 2>&1 &
  smoke_pid=$!
fi
run_ctest "$root/build" -LE 'smoke'
if [ -n "$smoke_pid" ]; then
  smoke_status=0
  wait "$smoke_pid" || smoke_status=$?
  smoke_pid=""
  cat "$smoke_log"
  if [ "$smoke_status" -ne 0 ]; then
    echo "smoke test failed" >&2
    exit "$smoke_status"
  fi
fi

bash "$root/scripts/build.sh" sanitize
run_ctest "$root/build-sanitize" -L 'sanitize|fuzz' --no-tests=ignore

bash "$root/scripts/build.sh" tsan
run_ctest "$root/build-tsan" -L 'tsan'

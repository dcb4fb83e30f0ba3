#!/usr/bin/env bash
# Builds one configuration:
#   release   (default) everything of the g++ release build in build/: the
#             program, its resources, tests and benchmarks (QP_BUILD_BENCH=OFF
#             leaves the benchmarks out, QP_CHECKED_ELSEWHERE=ON the tests the
#             sanitizer build runs)
#   program   only the program, its resources and the loopback test server,
#             in the same build/ folder (what scripts/run.sh needs)
#   sanitize  clang, ASan+UBSan and libFuzzer in build-sanitize/
#   tsan      clang and ThreadSanitizer in build-tsan/
# The two checking builds build only the tests they run. QP_JOBS sets the
# number of parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=${QP_JOBS:-$(nproc)}
# Ninja keeps both cores busy across targets, where make waits target by
# target; a folder made by the other generator is started afresh.
generator="Unix Makefiles"
command -v ninja >/dev/null && generator=Ninja
configure() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=$generator\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S "$root" -B "$dir" -G "$generator" "$@" >/dev/null
}
case "$kind" in
  release)
    configure "$root/build" -DCMAKE_BUILD_TYPE=Release -DQP_BUILD_TESTS=ON \
      -DQP_BUILD_BENCH="${QP_BUILD_BENCH:-ON}" -DQP_CHECKED_TESTS_ELSEWHERE="${QP_CHECKED_ELSEWHERE:-OFF}"
    cmake --build "$root/build" -j "$jobs"
    ;;
  program)
    configure "$root/build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build" -j "$jobs" --target qingping resources qp_test_server_app
    ;;
  sanitize)
    CC=clang-14 CXX=clang++-14 configure "$root/build-sanitize" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_SANITIZE=ON -DQP_FUZZ=ON -DQP_BUILD_BENCH=OFF \
      -DQP_FUZZ_BUDGET="${QP_FUZZ_BUDGET:-90}" -DQP_BUILD_TESTS=ON
    cmake --build "$root/build-sanitize" -j "$jobs" --target sanitize_suite
    ;;
  tsan)
    CC=clang-14 CXX=clang++-14 configure "$root/build-tsan" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_TSAN=ON -DQP_BUILD_BENCH=OFF -DQP_BUILD_TESTS=ON
    cmake --build "$root/build-tsan" -j "$jobs" --target tsan_suite
    ;;
  *) echo "usage: build.sh [release|program|sanitize|tsan]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Builds one configuration:
#   release   (default) everything of the g++ release build in build/: the
#             program, its resources, tests and benchmarks (QP_BUILD_BENCH=OFF
#             leaves the benchmarks out)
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
case "$kind" in
  release)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DQP_BUILD_TESTS=ON \
      -DQP_BUILD_BENCH="${QP_BUILD_BENCH:-ON}" >/dev/null
    cmake --build "$root/build" -j "$jobs"
    ;;
  program)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j "$jobs" --target qingping resources qp_test_server_app
    ;;
  sanitize)
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-sanitize" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_SANITIZE=ON -DQP_FUZZ=ON -DQP_BUILD_BENCH=OFF \
      -DQP_FUZZ_BUDGET="${QP_FUZZ_BUDGET:-180}" -DQP_BUILD_TESTS=ON >/dev/null
    cmake --build "$root/build-sanitize" -j "$jobs" --target sanitize_suite
    ;;
  tsan)
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-tsan" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_TSAN=ON -DQP_BUILD_BENCH=OFF -DQP_BUILD_TESTS=ON >/dev/null
    cmake --build "$root/build-tsan" -j "$jobs" --target tsan_suite
    ;;
  *) echo "usage: build.sh [release|program|sanitize|tsan]" >&2; exit 2 ;;
esac

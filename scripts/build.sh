#!/usr/bin/env bash
# Builds one configuration:
#   release   (default) everything of the g++ release build in build/: the
#             program, its resources, tests and benchmarks
#   program   only the program, its resources and the loopback test server,
#             in the same build/ folder (what scripts/run.sh needs)
#   sanitize  clang, ASan+UBSan and libFuzzer in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
  release)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DQP_BUILD_TESTS=ON >/dev/null
    cmake --build "$root/build" -j "$jobs"
    ;;
  program)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j "$jobs" --target qingping resources qp_test_server_app
    ;;
  sanitize)
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-sanitize" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_SANITIZE=ON -DQP_FUZZ=ON -DQP_BUILD_BENCH=OFF \
      -DQP_FUZZ_SECONDS="${QP_FUZZ_SECONDS:-10}" >/dev/null
    cmake --build "$root/build-sanitize" -j "$jobs" --target sanitize_suite
    ;;
  *) echo "usage: build.sh [release|program|sanitize]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Builds one configuration: release (default, g++) or sanitize (clang, ASan+UBSan, libFuzzer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
  release)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j "$jobs"
    ;;
  sanitize)
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-sanitize" \
      -DCMAKE_BUILD_TYPE=Sanitize -DQP_SANITIZE=ON -DQP_FUZZ=ON -DQP_BUILD_BENCH=OFF \
      -DQP_FUZZ_SECONDS="${QP_FUZZ_SECONDS:-10}" >/dev/null
    cmake --build "$root/build-sanitize" -j "$jobs" --target sanitize_suite
    ;;
  *) echo "usage: build.sh [release|sanitize]" >&2; exit 2 ;;
esac

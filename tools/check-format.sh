#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree is not formatted as
# .clang-format says. "tools/check-format.sh --fix" formats them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format-14 >/dev/null || { echo "format: clang-format-14 is not installed" >&2; exit 1; }
# A checkout lists its files; a tree without git (an unpacked archive) is
# searched instead, leaving out the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
# A check that finds nothing to check has not checked anything.
if [ ${#files[@]} -eq 0 ] || [ -z "${files[0]}" ]; then
  echo "format: no C++ files found under $root" >&2
  exit 1
fi
# clang-format takes longer to start than to format a file, so each core
# gets one share of the files.
jobs=$(nproc)
per=$(((${#files[@]} + jobs - 1) / jobs))
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n "$per" clang-format-14 -i
  exit 0
fi
report=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n "$per" clang-format-14 --dry-run 2>&1 || true)
bad=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  printf 'not formatted: %s\n' $bad
  echo "format: $(printf '%s\n' $bad | wc -l) of ${#files[@]} files differ from .clang-format (tools/check-format.sh --fix)" >&2
  exit 1
fi
# Anything else clang-format said (a file it could not read) is a failure too.
if printf '%s\n' "$report" | grep -q 'error:'; then
  printf '%s\n' "$report" | grep 'error:' >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted"

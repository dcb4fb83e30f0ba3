#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing:
# all of them, or with "run" only those that build and run the program.
#   usage: install-deps.sh [all|run]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
set_name=${1:-all}
case "$set_name" in
  all) wanted_text=$(grep -v -E '^\s*(#|$|\[test\])' "$here/packages.txt") ;;
  run) wanted_text=$(sed '/^\[test\]/,$d' "$here/packages.txt" | grep -v -E '^\s*(#|$)') ;;
  *) echo "usage: install-deps.sh [all|run]" >&2; exit 2 ;;
esac
mapfile -t wanted <<<"$wanted_text"
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"

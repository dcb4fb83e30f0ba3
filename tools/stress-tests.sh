#!/usr/bin/env bash
# Runs the test command N times in a row on two cores while four busy loops
# share those cores and the example login server listens on 127.0.0.1:10155,
# as on a small, busy CI machine where someone also tried the README.
#
#   tools/stress-tests.sh [runs]            (default 5)
#
# QP_STRESS_CORES    cores to pin everything to        (default 0,1)
# QP_STRESS_BUSY     number of busy loops               (default 4)
# QP_STRESS_LIMIT    seconds a busy loop may live       (default 3600)
# QP_STRESS_COMMAND  the test command                   (default: bash scripts/test.sh)
#
# Needs the release build in build/ for the test server. Prints one line per
# run and a summary; the exit status is 0 only when every run passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
cores=${QP_STRESS_CORES:-0,1}
busy=${QP_STRESS_BUSY:-4}
limit=${QP_STRESS_LIMIT:-3600}
command=${QP_STRESS_COMMAND:-bash scripts/test.sh}
server="$root/build/tests/server/qp_test_server"
logs="$root/build/stress-logs"

if [ ! -x "$server" ]; then
  echo "no $server: build the release configuration first (scripts/build.sh)" >&2
  exit 2
fi
mkdir -p "$logs"

pids=()
stop_helpers() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  pids=()
}
trap stop_helpers EXIT
trap 'stop_helpers; exit 130' INT TERM

# True while something listens on port 10155 (0x27AB) of this machine.
server_listens() {
  awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); if (a[2] == "27AB") found = 1 } END { exit !found }' /proc/net/tcp
}

passed=0
for run in $(seq 1 "$runs"); do
  "$server" "$root/tests/server/example.script" >"$logs/server-$run.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    server_listens && break
    sleep 0.1
  done
  if ! server_listens; then
    echo "run $run: the example server does not listen on 10155" >&2
    stop_helpers
    exit 2
  fi
  for _ in $(seq 1 "$busy"); do
    taskset -c "$cores" timeout "$limit" bash -c 'while :; do :; done' &
    pids+=($!)
  done

  start=$(date +%s)
  (cd "$root" && taskset -c "$cores" $command) >"$logs/run-$run.log" 2>&1
  status=$?
  seconds=$(($(date +%s) - start))
  stop_helpers

  summary=$(grep -E "tests passed|tests failed" "$logs/run-$run.log" | tr '\n' ' ')
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "run $run: passed in ${seconds} s — $summary"
  else
    echo "run $run: FAILED (status $status) in ${seconds} s — $summary"
    grep -E "^\s*[0-9]+ - |\*\*\*Failed|\*\*\*Timeout|Exception" "$logs/run-$run.log" | sed 's/^/    /'
  fi
done
echo "$passed of $runs runs passed (cores $cores, $busy busy loops, example server on 10155); logs in $logs"
[ "$passed" -eq "$runs" ]

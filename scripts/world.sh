#!/usr/bin/env bash
# Builds the loopback test server (with the program, as scripts/run.sh does)
# and starts the whole loopback world on 127.0.0.1 at the client's ports:
# login 10155, plaza 10255, the five game servers 10201-10205 and the
# society chat 10355. Ctrl+C stops it all. Arguments go to the server:
#   --level 0-4     the computer opponent's strength (default 1)
#   --think MS      how long he waits before each move, 0-60000 (default
#                   600); the room answers everything else meanwhile
#   --name NICK     the player's nickname
#   --port-base N   another login port; the others move with it
#   --time HH:MM    the servers' time of day at the start (default 14:00);
#                   the wealth rooms and the arena open 10:00-23:30 by it,
#                   so --time 06:00 shows them closed
#   --crowd N       N users (up to 30000) seated in 自由二区, which then has
#                   65,535 tables whose states come 3,840 to a message
#   --long-line N   someone in a free room says one hall line of N units
#                   (up to 32631) 8 s after each entry
#   --long-line-kind ideo|mixed|emoticon  its text: "。" repeated (default),
#                   Chinese and Latin words, or emoticon codes
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" program
exec "$root/build/tests/server/qp_test_server" --world "$@"

#!/bin/sh
# The server stopped (SIGSTOP) for longer than a move may take while bot pairs play: afterwards no game
# may be stored as lost on time (reason 7), since the bots move at once. Prints the games stored, those
# lost on time, and the server's own account of the stall.
#   bench/server_load/stall.sh [--build DIR] [--tables N] [--stop S]
# (default: 10 tables, a 40 s stop; the tables' move time is 31 s, the least a table takes)
set -eu
build=build
tables=10
stop=40
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --tables) tables=$2; shift 2 ;;
    --stop) stop=$2; shift 2 ;;
    *) echo "stall.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
server="$build/server/tavlero-server"
bot="$build/bot/tavlero-bot"
for program in "$server" "$bot"; do
    [ -x "$program" ] || { echo "stall.sh: no $program (build the project first)" >&2; exit 1; }
done
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
db="$work/stall.sqlite"
printf '[default]\nmove_time=31\ntotal_time=1800\n' >"$work/tables.ini"
i=1
while [ "$i" -le $((2 * tables)) ]; do
    "$server" --db "$db" add-user "$i" "u$i" "u$i" >/dev/null
    i=$((i + 1))
done
"$server" --db "$db" --tables "$work/tables.ini" --listen 127.0.0.1:0 >"$work/out" 2>"$work/log" &
server_pid=$!
pids="$server_pid"
for _ in $(seq 50); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
address=$(sed -n 's/^listening on //p' "$work/out")
i=0
while [ "$i" -lt $((2 * tables)) ]; do
    "$bot" --server "$address" --user $((i + 1)) --table $((i / 2 + 1)) --seat $((i % 2)) --games 0 \
        --depth 1 --seed "$i" >/dev/null 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
done
sleep 10
before=$(sqlite3 "$db" 'SELECT COUNT(*) FROM games')
kill -STOP "$server_pid"
sleep "$stop"
kill -CONT "$server_pid"
sleep 15
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
games=$(sqlite3 "$db" 'SELECT COUNT(*) FROM games')
timeouts=$(sqlite3 "$db" 'SELECT COUNT(*) FROM games WHERE reason = 7')
echo "tables: $tables, stop: $stop s"
echo "games stored: $before before the stop, $games in all; lost on time: $timeouts"
grep -o 'the server did not run for [0-9]* ms' "$work/log" | sort | uniq -c || true

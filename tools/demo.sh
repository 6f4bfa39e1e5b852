#!/usr/bin/env bash
# The main job: a game server on a free loopback port with a fresh database, two users, and two bots that
# play one whole game on it. The moves are printed as they are played, then the result and both
# players' new totals. Everything started here is stopped again.
#   tools/demo.sh BUILD_DIR
#   TAVLERO_DEMO_SEED=N       plays the game of that seed again (the demo prints the seed it used)
#   TAVLERO_DEMO_MOVE_DELAY_MS=MS   pause before each move (default 150)
set -euo pipefail
BUILD_DIR=${1:-build}
SERVER="$BUILD_DIR/server/tavlero-server"
BOT="$BUILD_DIR/bot/tavlero-bot"
DELAY_MS=${TAVLERO_DEMO_MOVE_DELAY_MS:-150}
SEED=${TAVLERO_DEMO_SEED:-$RANDOM}

for program in "$SERVER" "$BOT"; do
    if [[ ! -x "$program" ]]; then
        echo "demo: $program is missing; build first" >&2
        exit 1
    fi
done

work=$(mktemp -d)
server_pid=""
black_pid=""
stop_all() {
    [[ -n "$black_pid" ]] && kill "$black_pid" 2>/dev/null || true
    if [[ -n "$server_pid" ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

db="$work/demo.sqlite"
"$SERVER" --db "$db" add-user 1001 white 白方棋手 >/dev/null
"$SERVER" --db "$db" add-user 1002 black 黑方棋手 >/dev/null

"$SERVER" --db "$db" --listen 127.0.0.1:0 >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/^listening on //p' "$work/server.out")
    [[ -n "$address" ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$address" ]]; then
    echo "demo: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi

echo "tavlero-server on $address: white (user 1001) against black (user 1002) at table 1, seed $SEED"
"$BOT" --server "$address" --user 1002 --table 1 --seat 1 --games 1 --seed "$((SEED + 1))" \
    --move-delay-ms "$DELAY_MS" &
black_pid=$!
if ! "$BOT" --server "$address" --user 1001 --table 1 --seat 0 --games 1 --seed "$SEED" \
    --move-delay-ms "$DELAY_MS" --print-moves || ! wait "$black_pid"; then
    black_pid=""
    echo "demo: the game did not finish; the server said:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
black_pid=""
stop_all

echo
echo "players now (id, user name, nickname, score, won, lost, drawn):"
"$SERVER" --db "$db" list-users

#!/usr/bin/env bash
# The main job: a local table. A game server on a free loopback port, the bot in seat 1 and, through
# tavlero-lobby, the table window in seat 0 for you. Closing the window stops the server and the bot
# again. The players and their totals stay in the user's data folder
# (${XDG_DATA_HOME:-~/.local/share}/tavlero/demo.db), so they grow from game to game.
#   tools/demo.sh BUILD_DIR [OPTIONS]    a game against the bot
#   tools/demo.sh BUILD_DIR RECORD.dra   the table replays that record, without lobby or server
#   --level N                            the bot's level, 1 (a beginner wins) to 10 (full strength)
#   --takebacks yes|no                   whether the bot grants take-backs (default no)
#   TAVLERO_DEMO_SUBTYPE=2               the 8x8 board (default 1, the 10x10 board)
#   TAVLERO_DEMO_MOVE_DELAY_MS=MS        the bots' pause before each move (default 400, 150 bot against bot)
#   TAVLERO_DEMO_BOTS=1                  two bots play one game and the moves are printed; also what
#                                        happens without a display (no DISPLAY or WAYLAND_DISPLAY)
#   TAVLERO_SERVER, TAVLERO_BOT, TAVLERO_TABLE, TAVLERO_LOBBY   the programs, when not those of BUILD_DIR
#                                        (an installed launcher names the installed ones)
set -euo pipefail
arguments=("$@")
BUILD_DIR=${1:-build}
shift || true
LEVEL=""
TAKEBACKS=no
RECORD=""
while (($#)); do
    case "$1" in
    --level | --takebacks)
        if (($# < 2)); then
            echo "demo: $1 needs a value" >&2
            exit 2
        fi
        [[ "$1" == --level ]] && LEVEL=$2 || TAKEBACKS=$2
        shift 2
        ;;
    *)
        RECORD=$1
        shift
        ;;
    esac
done
SERVER=${TAVLERO_SERVER:-$BUILD_DIR/server/tavlero-server}
BOT=${TAVLERO_BOT:-$BUILD_DIR/bot/tavlero-bot}
TABLE=${TAVLERO_TABLE:-$BUILD_DIR/bin/tavlero-table}
LOBBY=${TAVLERO_LOBBY:-$BUILD_DIR/bin/tavlero-lobby}
SUBTYPE=${TAVLERO_DEMO_SUBTYPE:-1}
SEED=${TAVLERO_DEMO_SEED:-$RANDOM}
HAVE_DISPLAY=${DISPLAY:-}${WAYLAND_DISPLAY:-}
if [[ "${TAVLERO_DEMO_BOTS:-0}" == 1 ]]; then
    HAVE_DISPLAY=""
fi
if [[ -n "$HAVE_DISPLAY" ]]; then
    DELAY_MS=${TAVLERO_DEMO_MOVE_DELAY_MS:-400}
else
    DELAY_MS=${TAVLERO_DEMO_MOVE_DELAY_MS:-150}
fi

for program in "$SERVER" "$BOT" "$TABLE" "$LOBBY"; do
    if [[ ! -x "$program" ]]; then
        echo "demo: $program is missing; build first" >&2
        exit 1
    fi
done

if [[ -n "$RECORD" ]]; then
    if [[ -z "$HAVE_DISPLAY" ]]; then
        echo "demo: the replay of $RECORD needs a display" >&2
        exit 1
    fi
    # The path is one argument; the table takes it as its command line.
    exec "$TABLE" "$(readlink -f "$RECORD")"
fi

# The lobby and the table meet on the session bus; start one when this session has none.
if [[ -n "$HAVE_DISPLAY" && -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
    exec dbus-run-session -- "$0" "${arguments[@]}"
fi

work=$(mktemp -d)
pids=()
stop_all() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/tavlero
mkdir -p "$data_dir"
# The two bots of a game without a window keep a database of their own, so their totals do not mix
# with yours and the bot's.
if [[ -n "$HAVE_DISPLAY" ]]; then
    db="$data_dir/demo.db"
else
    db="$data_dir/demo-bots.db"
fi

# The settings of the bot go through the table description, whose reader (the lobby stand-in) refuses
# a wrong one with its reason before anything starts.
{
    [[ -n "$LEVEL" ]] && echo "level = $LEVEL"
    echo "takebacks = $TAKEBACKS"
} >"$work/opponent.txt"
if ! bot_settings=$("$LOBBY" --opponent-options "$work/opponent.txt"); then
    echo "demo: --level takes 1 to 10, --takebacks yes or no" >&2
    exit 2
fi
read -r -a bot_options <<<"$bot_settings"

# Two different head pictures of the sample lobby folder's library.
HEAD_YOU=4
HEAD_BOT=13
# Players already in the database keep their records: only a first game adds them.
users=$("$SERVER" --db "$db" list-users)
if [[ $'\n'"$users" != *$'\n'"1002 "* ]]; then # the second of the two added
if [[ -n "$HAVE_DISPLAY" ]]; then
    "$SERVER" --db "$db" add-user 1001 you 你 --head "$HEAD_YOU" --sex 1 >/dev/null
    # The bot has an avatar of the sample lobby folder; it throws a tomato ("整蛊", id 106) at the
    # start of every game.
    "$SERVER" --db "$db" add-user 1002 bot 机器人 --head "$HEAD_BOT" --sex 1 --avatar knight.gif --avatar-kind 2 >/dev/null
else
    "$SERVER" --db "$db" add-user 1001 white 白方棋手 --head "$HEAD_YOU" --sex 1 >/dev/null
    "$SERVER" --db "$db" add-user 1002 black 黑方棋手 --head "$HEAD_BOT" --sex 0 >/dev/null
fi
fi

# The file exists before the server starts: the background job opens its output only once it runs, and
# a read of a file not yet there would end this script.
: >"$work/server.out"
"$SERVER" --db "$db" --listen 127.0.0.1:0 >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/^listening on //p' "$work/server.out")
    [[ -n "$address" ]] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$address" ]]; then
    echo "demo: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi

if [[ -z "$HAVE_DISPLAY" ]]; then
    echo "two bots play on tavlero-server at $address, seed $SEED"
    "$BOT" --server "$address" --user 1002 --table 1 --seat 1 --games 1 --seed "$((SEED + 1))" \
        --subtype "$SUBTYPE" --move-delay-ms "$DELAY_MS" "${bot_options[@]}" &
    pids+=($!)
    if ! "$BOT" --server "$address" --user 1001 --table 1 --seat 0 --games 1 --seed "$SEED" \
        --subtype "$SUBTYPE" --move-delay-ms "$DELAY_MS" --print-moves; then
        echo "demo: the game did not finish; the server said:" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
    stop_all
    echo
    echo "players now (id, user name, nickname, score, won, lost, drawn):"
    "$SERVER" --db "$db" list-users
    exit 0
fi

echo "tavlero-server on $address: you (seat 0) against the bot (seat 1) at table 1"
"$BOT" --server "$address" --user 1002 --table 1 --seat 1 --games 1000 --seed "$SEED" \
    --subtype "$SUBTYPE" --move-delay-ms "$DELAY_MS" --magic-action 1:106 "${bot_options[@]}" >"$work/bot.log" 2>&1 &
pids+=($!)

cat >"$work/table.txt" <<EOT
# The local table: you in seat 0, the bot in seat 1.
server = $address
person = 1001, you, 你, 0, player, $HEAD_YOU
person = 1002, bot, 机器人, 1, player, $HEAD_BOT
me = you
myid = 1001
watch = player
subtype = $SUBTYPE
desk = 1
room = 1
seats = 2
# The sample lobby folder's own help page (its path is taken within that folder).
help = pages/help.html
EOT
cat "$work/opponent.txt" >>"$work/table.txt"

# Runs until the table window is closed.
"$LOBBY" --table "$TABLE" "$work/table.txt" || true
stop_all
echo
echo "players now (id, user name, nickname, score, won, lost, drawn):"
"$SERVER" --db "$db" list-users

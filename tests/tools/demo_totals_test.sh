#!/usr/bin/env bash
# The local game keeps its players in the user's data folder: a second game adds to the first one's
# totals, nobody is added twice, and a wrong setting of the bot is refused before anything starts.
#   demo_totals_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data TAVLERO_DEMO_BOTS=1 TAVLERO_DEMO_MOVE_DELAY_MS=0
unset DISPLAY WAYLAND_DISPLAY
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Games played by user 1001 as the list shows them: id, user name, nickname, score, won, lost, drawn.
games() { awk '$1 == 1001 { print $5 + $6 + $7 }' <<<"$1"; }
users() { grep -c . <<<"$1"; }
list() { "$build/server/tavlero-server" --db "$XDG_DATA_HOME/tavlero/demo-bots.db" list-users; }

"$source_dir/tools/demo.sh" "$build" --takebacks yes >"$work/first.out" 2>&1 || fail "first game: $(tail -5 "$work/first.out")"
first=$(list)
[[ "$(games "$first")" == 1 && "$(users "$first")" == 2 ]] || fail "after one game: $first"

"$source_dir/tools/demo.sh" "$build" --level 3 >"$work/second.out" 2>&1 || fail "second game: $(tail -5 "$work/second.out")"
second=$(list)
[[ "$(games "$second")" == 2 && "$(users "$second")" == 2 ]] || fail "after two games: $second"
# What the second run prints at its end holds both games.
[[ "$(games "$(sed -n '/^players now/,$p' "$work/second.out" | tail -n +2)")" == 2 ]] ||
    fail "the second run printed: $(tail -3 "$work/second.out")"

for wrong in "--level 11" "--takebacks maybe"; do
    # shellcheck disable=SC2086 # the option and its value are two words
    if "$source_dir/tools/demo.sh" "$build" $wrong >"$work/wrong.out" 2>&1; then
        fail "$wrong was taken"
    fi
    grep -q "line [0-9]*: " "$work/wrong.out" || fail "$wrong: $(cat "$work/wrong.out")"
done
[[ "$(list)" == "$second" ]] || fail "a refused setting changed the players"
echo "totals grow: $(games "$first") game, then $(games "$second")"

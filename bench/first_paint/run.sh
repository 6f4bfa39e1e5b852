#!/bin/sh
# Time to first paint and resident memory of the table window (replaying a short record) against a Qt
# Widgets hello window, both built by the project. Pinned to one CPU; medians of RUNS starts each.
# A second table compares it with the hello window made like the table (its size, its background picture,
# a Chinese label): what is above that is the table's own.
#   bench/first_paint/run.sh [BUILD_DIR] [RUNS] [CPU]
# Uses Xvfb when it is installed, otherwise the offscreen platform; a private session bus when
# dbus-daemon is installed (as on a desktop), otherwise none.
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
cpu=${3:-2}
work=$(mktemp -d)
# The runtime folder is a memory file system on a desktop (/run/user/UID); the instance lock lives there.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
cleanup() {
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
    [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$work" "$runtime"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$runtime"
mkdir -p "$XDG_CONFIG_HOME/tavlero" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# The lobby's folder is the build's sample, as tavlero-lobby would record it.
printf '[SoftWare]\nVessmark\\AppPath=%s\n' "$build/bin" > "$XDG_CONFIG_HOME/tavlero/registry.ini"

printf '[Event "start-up"]\n[Result "*"]\n\n1. 32-28 19-23 2. 28x19 14x23 3. 37-32 10-14 *\n' > "$work/game.pdn"
"$build/records/pdn_tool/tavlero-pdn" import "$work/game.pdn" "$work/game.dra" >/dev/null

if command -v Xvfb >/dev/null 2>&1; then
    # A free display number, so that runs at the same time do not share one.
    Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    x_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
    echo "platform: Xvfb"
else
    export QT_QPA_PLATFORM=offscreen
    echo "platform: offscreen"
fi
if command -v dbus-daemon >/dev/null 2>&1; then
    bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid" | head -n 1)
    bus_pid=$(cat "$work/bus.pid")
    export DBUS_SESSION_BUS_ADDRESS="$bus_address"
    echo "session bus: private dbus-daemon"
else
    unset DBUS_SESSION_BUS_ADDRESS || true
    echo "session bus: none"
fi
# One start first, as after an installation: it registers the table with the desktop (once).
"$build/bench/first_paint/bench_first_paint" --runs 1 "$build/bench/first_paint/bench_hello_window" -- \
    "$build/bin/tavlero-table" "$work/game.dra" >/dev/null 2>&1 || true
echo "cpu $cpu, load: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cpu" "$build/bench/first_paint/bench_first_paint" --runs "$runs" \
    "$build/bench/first_paint/bench_hello_window" -- "$build/bin/tavlero-table" "$work/game.dra"
echo
echo "against the hello window made like the table:"
taskset -c "$cpu" "$build/bench/first_paint/bench_first_paint" --runs "$runs" \
    "$build/bench/first_paint/bench_hello_window" --like-table "$build/bin/skin/image/1024/back100.bmp" -- \
    "$build/bin/tavlero-table" "$work/game.dra"

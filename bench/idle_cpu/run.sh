#!/usr/bin/env bash
# The table at rest: tools/demo.sh starts the server, the bot and, through the lobby, the table window on
# a private X display; nobody clicks, so no game runs. After SETTLE seconds (start-up, the modules, the
# login, the avatar windows) the table process is watched for SECONDS seconds: its CPU time from
# /proc/PID/stat (utime + stime, in clock ticks) and from the threads' schedstat (nanoseconds), and its
# wake-ups as the threads' context switches (nr_switches in /proc/PID/task/*/sched).
#   bench/idle_cpu/run.sh [BUILD_DIR] [SECONDS] [SETTLE]
# Needs Xvfb. The table runs with a private home and session bus (the demo starts one).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
settle=${3:-10}
repo=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
command -v Xvfb >/dev/null || {
    echo "idle_cpu: needs Xvfb" >&2
    exit 1
}
work=$(mktemp -d)
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
x_pid="" demo_pid=""
cleanup() {
    # The demo is a process group of its own: it and what it started (server, bot, lobby, table).
    [[ -n "$demo_pid" ]] && kill -TERM -- "-$demo_pid" 2>/dev/null || true
    [[ -n "$x_pid" ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work" "$runtime"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM || true

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

setsid "$repo/tools/demo.sh" "$build" >"$work/demo.log" 2>&1 &
demo_pid=$!

# The table is the demo's descendant named tavlero-table.
descendants() {
    local pid=$1 child
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}
table=""
for _ in $(seq 200); do
    for pid in $(descendants "$demo_pid"); do
        [[ "$(cat /proc/"$pid"/comm 2>/dev/null)" == tavlero-table ]] && table=$pid
    done
    [[ -n "$table" ]] && break
    sleep 0.1
done
if [[ -z "$table" ]]; then
    echo "idle_cpu: the table did not start:" >&2
    cat "$work/demo.log" >&2
    exit 1
fi
sleep "$settle"

# One line: ticks of utime + stime, nanoseconds on the CPU, context switches, threads.
sample() {
    local ticks ns=0 switches=0 threads=0 task
    # The command name may hold spaces; the fields after its closing parenthesis are fixed.
    ticks=$(sed 's/.*) //' /proc/"$table"/stat | awk '{print $12 + $13}')
    for task in /proc/"$table"/task/*; do
        ns=$((ns + $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)))
        switches=$((switches + $(awk '/^nr_switches/ {print $3}' "$task/sched" 2>/dev/null || echo 0)))
        threads=$((threads + 1))
    done
    echo "$ticks $ns $switches $threads"
}
read -r t0 n0 s0 _ < <(sample)
sleep "$seconds"
kill -0 "$table" 2>/dev/null || {
    echo "idle_cpu: the table ended during the measurement" >&2
    exit 1
}
read -r t1 n1 s1 threads < <(sample)
hz=$(getconf CLK_TCK)
echo "table at rest for ${seconds} s (after ${settle} s), pid $table, $threads threads, load $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v t="$((t1 - t0))" -v n="$((n1 - n0))" -v s="$((s1 - s0))" -v hz="$hz" -v sec="$seconds" 'BEGIN {
    printf "cpu (stat):      %.3f %% of a core (%d ticks of 1/%d s)\n", 100 * t / hz / sec, t, hz
    printf "cpu (schedstat): %.3f %% of a core\n", 100 * n / 1e9 / sec
    printf "wake-ups:        %.1f per second (%d context switches)\n", s / sec, s
}'

#!/bin/sh
# CPU per relayed move of the game server against the bare epoll relay, measured in one run: for each N
# the server load benchmark runs first, then the anchor at the move rate the server reached (its reply
# delay chosen so that N tables give the same moves per second).
#   bench/server_load/ratio.sh [--build DIR] [--cpus LIST] [--window S] [--threads K] [--move-delay-ms D] [N ...]
# (default N: 1000 2000; K: the server's threads of tables, 1 unless given; D: the bots' pause before
# each move, 0 unless given)
set -eu
build=build
cpus=4-11
window=10
threads=1
delay=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --move-delay-ms) delay=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || set -- 1000 2000
load="$build/bench/server_load/bench_server_load"
anchor="$build/bench/epoll_relay/bench_epoll_relay"
for program in "$load" "$anchor"; do
    [ -x "$program" ] || { echo "ratio.sh: no $program (build the project first)" >&2; exit 1; }
done
echo "load: $(uptime)"
echo "cpus: $cpus, server threads of tables: $threads, bots' move delay: $delay ms"
printf '%6s %10s %10s %12s %12s %14s %14s %7s\n' tables games/s moves/s relay_p50_us relay_p99_us server_us/move anchor_us/move ratio
for n in "$@"; do
    out=$(taskset -c "$cpus" "$load" --benchmark_filter="^ServerLoad/$n/" --window_s="$window" --threads="$threads" --move-delay-ms="$delay" \
          --benchmark_format=json 2>/dev/null)
    value() { printf '%s\n' "$out" | sed -n "s/.*\"$1\": \([0-9.e+-]*\).*/\1/p" | head -n 1; }
    moves=$(value moves_per_s)
    games=$(value games_per_s)
    p50=$(value relay_p50_us)
    p99=$(value relay_p99_us)
    cpu=$(value server_cpu_us_per_move)
    reply=$(awk -v n="$n" -v m="$moves" 'BEGIN { r = m > 0 ? n * 1000 / m : 20; printf "%d", r < 1 ? 1 : r }')
    anchor_out=$(taskset -c "$cpus" "$anchor" --tables "$n" --window_s "$window" --reply-ms "$reply")
    anchor_cpu=$(printf '%s\n' "$anchor_out" | sed -n 's/.*relay_cpu_us_per_move \([0-9.]*\).*/\1/p')
    ratio=$(awk -v a="$cpu" -v b="$anchor_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%6s %10.1f %10.0f %12.0f %12.0f %14.2f %14.2f %7s\n' "$n" "$games" "$moves" "$p50" "$p99" "$cpu" \
        "$anchor_cpu" "$ratio"
    echo "    anchor at --reply-ms $reply: $anchor_out"
done

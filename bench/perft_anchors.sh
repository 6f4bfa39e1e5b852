#!/usr/bin/env bash
# Move-path counting against two open engines, measured side by side in one run.
#
#   bench/perft_anchors.sh [--mobydam DIR] [--dctl DIR] [--build DIR] [--runs N] [--cpu N]
#
# --mobydam DIR  a checkout of rhalbersma/mobydam; its perft tool is built from a copy, with the
#                flags of its own test makefile
# --dctl DIR     a checkout of rhalbersma/dctl; its needs are checked and the reason it cannot be
#                built here is printed
# --build DIR    our build folder (default: build); tavlero-perft is built there first
# --runs N       runs of every command (default 9); the table shows whole-process medians
# --cpu N        the processor every run is pinned to (default 2)
#
# Each case runs its commands in turn, round after round, so a change in machine load falls on all
# of them alike. Every program counts from depth 1 up to the depth given and the distinct count of
# the last depth must agree, or the row says so. An anchor without a checkout is left out with a
# message.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
mobydam=""
dctl=""
build="$here/build"
runs=9
cpu=2
while [[ $# -gt 0 ]]; do
    case "$1" in
    --mobydam) mobydam="$(cd "$2" && pwd)"; shift 2 ;;
    --dctl) dctl="$(cd "$2" && pwd)"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
    esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target tavlero-perft >/dev/null
ours="$build/tools/perft/tavlero-perft"

moby=""
if [[ -n "$mobydam" ]]; then
    # A copy, so the checkout stays as it was; the objects it ships are removed before building.
    cp -r "$mobydam" "$work/mobydam"
    make -s -C "$work/mobydam/test" clean >/dev/null
    if make -s -C "$work/mobydam/test" perft >"$work/mobydam.log" 2>&1; then
        moby="$work/mobydam/test/perft"
    else
        echo "Moby Dam: build failed, left out (see below)" >&2
        tail -5 "$work/mobydam.log" >&2
    fi
else
    echo "Moby Dam: no checkout given (--mobydam DIR), left out" >&2
fi

if [[ -n "$dctl" ]]; then
    # Its perft walk needs a C++23 compiler (g++ 14 or clang 18) and three companion repositories
    # (bit_set, tabula, xstd) checked out beside it. Debian 12 has neither; the last versions without
    # the companions (2014) do not compile with clang 14 as they stand.
    if grep -q cxx_std_23 "$dctl/CMakeLists.txt" 2>/dev/null &&
        ! command -v g++-14 >/dev/null && ! command -v clang++-18 >/dev/null; then
        echo "dctl: needs C++23 (g++ 14 or clang 18) and its companion repositories; not on this machine, left out" >&2
    else
        echo "dctl: this version is not one the script can build, left out" >&2
    fi
else
    echo "dctl: no checkout given (--dctl DIR), left out" >&2
fi

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall time of one run in milliseconds; the program's output goes to $work/out.
run_ms() {
    local start end
    start=$(date +%s%N)
    taskset -c "$cpu" "$@" >"$work/out"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

# The distinct count of the last depth, from our output or from Moby Dam's.
ours_count() { tail -1 "$work/out" | awk '{ print $3 }'; }
moby_count() { tail -1 "$work/out" | sed -n 's/^perft([0-9]*) \([0-9]*\) nodes.*/\1/p'; }

printf '%-34s %5s %10s %10s %7s  %s\n' "case" "depth" "ours ms" "Moby ms" "ratio" "distinct"
# name | FEN (empty for the start position) | depth
cases=(
    "start position|-|9"
    "Random178 (kings, long captures)|B:W6,9,10,11,20,21,22,23,30,K31,33,37,41,42,43,44,46:BK17,K24|8"
    "all kings|W:WK31,K32,K33,K34,K35,K36,K37,K38,K39,K40,K41,K42,K43,K44,K45,K46,K47,K48,K49,K50:BK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,K13,K14,K15,K16,K17,K18,K19,K20|9"
    "almost promotion|W:W6,7,8,9,10:B41,42,43,44,45|8"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name fen depth <<<"$entry"
    for bulk in bulk nobulk; do
        our_args=()
        moby_args=()
        [[ "$bulk" == bulk ]] && our_args+=(--bulk) && moby_args+=(-b)
        [[ "$fen" != "-" ]] && our_args+=(--fen "$fen")
        moby_args+=(-c "$depth")
        [[ "$fen" != "-" ]] && moby_args+=("$fen")
        : >"$work/ours.ms"
        : >"$work/moby.ms"
        ours_distinct=""
        moby_distinct=""
        for ((r = 0; r < runs; r++)); do
            run_ms "$ours" "${our_args[@]}" "$depth" >>"$work/ours.ms"
            ours_distinct="$(ours_count)"
            if [[ -n "$moby" ]]; then
                run_ms "$moby" "${moby_args[@]}" >>"$work/moby.ms"
                moby_distinct="$(moby_count)"
            fi
        done
        ours_ms="$(median <"$work/ours.ms")"
        if [[ -n "$moby" ]]; then
            moby_ms="$(median <"$work/moby.ms")"
            ratio="$(awk -v a="$ours_ms" -v b="$moby_ms" 'BEGIN { printf "%.2f", a / b }')"
            agree="$ours_distinct"
            [[ "$ours_distinct" != "$moby_distinct" ]] && agree="DIFFER: ours $ours_distinct, Moby Dam $moby_distinct"
        else
            moby_ms="-"
            ratio="-"
            agree="$ours_distinct"
        fi
        printf '%-34s %5s %10s %10s %7s  %s\n' "$name, $bulk" "$depth" "$ours_ms" "$moby_ms" "$ratio" "$agree"
    done
done
echo "medians of $runs runs each, pinned to processor $cpu; load average now: $(cut -d' ' -f1-3 /proc/loadavg)"

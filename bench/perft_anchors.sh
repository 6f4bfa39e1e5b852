#!/usr/bin/env bash
# Move-path counting against two open engines, measured side by side in one run.
#
#   bench/perft_anchors.sh [--mobydam DIR] [--dctl DIR] [--build DIR] [--runs N] [--cpu N]
#
# --mobydam DIR  a checkout of rhalbersma/mobydam; its perft tool is built from a copy, with the
#                flags of its own test makefile
# --dctl DIR     a checkout of rhalbersma/dctl at the version below, with rhalbersma/bit_set, tabula
#                and xstd checked out beside it (DIR/../bit_set and so on); bench/dctl/perft_driver.cpp
#                is built against a copy of their headers
# --build DIR    our build folder (default: build); tavlero-perft is built there first
# --runs N       runs of every command (default 9); the table shows whole-process medians
# --cpu N        the processor every run is pinned to (default 2)
#
# Each case runs its commands in turn, round after round, so a change in machine load falls on all
# of them alike. Every program counts from depth 1 up to the depth given and the distinct count of
# the last depth must agree, or the row says so. An anchor without a checkout is left out with a
# message. Moby Dam plays 10x10 only; dctl has rows on 10x10 and 8x8.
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
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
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

# The dctl version the driver is built against, and the companions of its day. Later versions
# need C++23 features that g++ 12 and clang 16 lack (deducing this, std::from_range_t in bit_set);
# this one is the last that g++ 12 compiles as it stands (clang 16 rejects a deduction in it).
dctl_versions=(
    "dctl de565a1cdea5d6097630038e8d5fb64d38658a25"
    "bit_set 438701e4b43f95c87cfe5912ce844703ca77f90c"
    "tabula ccaffa30e0d464bb1475d459fa8afe0fc7e4f2cb"
    "xstd 1e1db050befa1daff3666df6088b09e6f93de969"
)
dctlp=""
if [[ -n "$dctl" ]]; then
    wrong=()
    for entry in "${dctl_versions[@]}"; do
        read -r repo commit <<<"$entry"
        dir="$dctl"
        [[ "$repo" != dctl ]] && dir="$(dirname "$dctl")/$repo"
        if [[ "$(git -C "$dir" rev-parse HEAD 2>/dev/null)" != "$commit" ]]; then
            wrong+=("$repo:$dir:$commit")
        fi
    done
    if [[ ${#wrong[@]} -gt 0 ]]; then
        echo "dctl: the driver is built against the version of 2023-01-28 and its companions beside it; left out. Check them out with:" >&2
        for w in "${wrong[@]}"; do
            IFS=: read -r repo dir commit <<<"$w"
            [[ -d "$dir" ]] || echo "    git clone https://github.com/rhalbersma/$repo.git $dir" >&2
            echo "    git -C $dir checkout ${commit:0:12}" >&2
        done
    else
        # Headers only: a copy of the four include folders, so the checkouts stay as they were.
        includes=()
        for entry in "${dctl_versions[@]}"; do
            read -r repo commit <<<"$entry"
            dir="$dctl"
            [[ "$repo" != dctl ]] && dir="$(dirname "$dctl")/$repo"
            mkdir -p "$work/dctl/$repo"
            cp -r "$dir/include" "$work/dctl/$repo/include"
            includes+=(-I "$work/dctl/$repo/include")
        done
        # The flags of its CMake configuration for a Release build.
        if g++ -std=c++23 -O3 -DNDEBUG "${includes[@]}" "$here/bench/dctl/perft_driver.cpp" \
            -o "$work/dctl-perft" >"$work/dctl.log" 2>&1; then
            dctlp="$work/dctl-perft"
        else
            echo "dctl: build failed, left out (see below)" >&2
            grep -m5 error "$work/dctl.log" >&2 || tail -5 "$work/dctl.log" >&2
        fi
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

# The distinct count of the last depth, from our output, Moby Dam's or dctl's.
ours_count() { tail -1 "$work/out" | awk '{ print $3 }'; }
moby_count() { tail -1 "$work/out" | sed -n 's/^perft([0-9]*) \([0-9]*\) nodes.*/\1/p'; }
dctl_count() { tail -1 "$work/out" | awk '{ print $2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-42s %5s %9s %9s %6s %9s %6s  %s\n' "case" "depth" "ours ms" "Moby ms" "ratio" "dctl ms" "ratio" "distinct"
# name | board | FEN (empty for the start position) | depth
cases=(
    "start position|10|-|9"
    "Random178 (kings, long captures)|10|B:W6,9,10,11,20,21,22,23,30,K31,33,37,41,42,43,44,46:BK17,K24|8"
    "all kings|10|W:WK31,K32,K33,K34,K35,K36,K37,K38,K39,K40,K41,K42,K43,K44,K45,K46,K47,K48,K49,K50:BK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,K13,K14,K15,K16,K17,K18,K19,K20|9"
    "almost promotion|10|W:W6,7,8,9,10:B41,42,43,44,45|8"
    "8x8 start position|8|-|11"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name board fen depth <<<"$entry"
    for bulk in bulk nobulk; do
        our_args=(--board "$board")
        moby_args=()
        dctl_args=(--board "$board")
        [[ "$bulk" == bulk ]] && our_args+=(--bulk) && moby_args+=(-b) && dctl_args+=(--bulk)
        [[ "$fen" != "-" ]] && our_args+=(--fen "$fen") && dctl_args+=(--fen "$fen")
        moby_args+=(-c "$depth")
        [[ "$fen" != "-" ]] && moby_args+=("$fen")
        with_moby=""
        [[ -n "$moby" && "$board" == 10 ]] && with_moby=1
        : >"$work/ours.ms"
        : >"$work/moby.ms"
        : >"$work/dctl.ms"
        ours_distinct=""
        moby_distinct=""
        dctl_distinct=""
        for ((r = 0; r < runs; r++)); do
            run_ms "$ours" "${our_args[@]}" "$depth" >>"$work/ours.ms"
            ours_distinct="$(ours_count)"
            if [[ -n "$with_moby" ]]; then
                run_ms "$moby" "${moby_args[@]}" >>"$work/moby.ms"
                moby_distinct="$(moby_count)"
            fi
            if [[ -n "$dctlp" ]]; then
                run_ms "$dctlp" "${dctl_args[@]}" "$depth" >>"$work/dctl.ms"
                dctl_distinct="$(dctl_count)"
            fi
        done
        ours_ms="$(median <"$work/ours.ms")"
        moby_ms="-" moby_ratio="-" dctl_ms="-" dctl_ratio="-"
        agree="$ours_distinct"
        differ=""
        if [[ -n "$with_moby" ]]; then
            moby_ms="$(median <"$work/moby.ms")"
            moby_ratio="$(ratio "$ours_ms" "$moby_ms")"
            [[ "$ours_distinct" != "$moby_distinct" ]] && differ+=", Moby Dam $moby_distinct"
        fi
        if [[ -n "$dctlp" ]]; then
            dctl_ms="$(median <"$work/dctl.ms")"
            dctl_ratio="$(ratio "$ours_ms" "$dctl_ms")"
            [[ "$ours_distinct" != "$dctl_distinct" ]] && differ+=", dctl $dctl_distinct"
        fi
        [[ -n "$differ" ]] && agree="DIFFER: ours $ours_distinct$differ"
        printf '%-42s %5s %9s %9s %6s %9s %6s  %s\n' "$name, $bulk" "$depth" "$ours_ms" "$moby_ms" "$moby_ratio" \
            "$dctl_ms" "$dctl_ratio" "$agree"
    done
done
echo "medians of $runs runs each, pinned to processor $cpu; ratio is ours / anchor; load average now: $(cut -d' ' -f1-3 /proc/loadavg)"

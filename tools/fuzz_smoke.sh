#!/usr/bin/env bash
# Every fuzz target for a short, bounded run under AddressSanitizer and UndefinedBehaviorSanitizer,
# starting from its seed corpus in fuzz/corpus/. Builds only the fuzz targets (clang-14, libFuzzer).
#   tools/fuzz_smoke.sh              15 s a target
#   TAVLERO_FUZZ_SECONDS=60          longer runs
#   TAVLERO_FUZZ_BUILD_DIR=DIR       the build folder (default build-fuzz)
#   TAVLERO_FUZZ_JOBS=N              build jobs (default: every processor)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
BUILD_DIR=${TAVLERO_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${TAVLERO_FUZZ_SECONDS:-15}
JOBS=${TAVLERO_FUZZ_JOBS:-$(nproc)}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja -DTAVLERO_FUZZ=ON -DTAVLERO_BENCH=OFF -DTAVLERO_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --target tavlero_fuzz_targets -j"$JOBS"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r target; do
    [[ -z "$target" ]] && continue
    name=$(basename "$target")
    # Every target starts from seeds of its own; one without them would only fuzz from nothing.
    if [[ ! -d "fuzz/corpus/$name" ]]; then
        echo "fuzz $name: FAILED (no seed corpus in fuzz/corpus/$name)"
        status=1
        continue
    fi
    mkdir -p "$work/$name"
    # New inputs go to a scratch folder; the committed corpus is only read.
    if QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -malloc_limit_mb=256 \
        -rss_limit_mb=2048 -artifact_prefix="$work/$name-" "$work/$name" "fuzz/corpus/$name" \
        >"$work/$name.log" 2>&1; then
        echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$work/$name.log" | tail -1)," \
            "$(grep -o 'exec/s: [0-9]*' "$work/$name.log" | tail -1)"
    else
        echo "fuzz $name: FAILED"
        tail -n 60 "$work/$name.log"
        status=1
    fi
done <"$BUILD_DIR/fuzz_targets.txt"
exit "$status"

#!/usr/bin/env bash
# The main job. Until the server and the bot exist it prints the perft table of both starting positions.
set -euo pipefail
BUILD_DIR=${1:-build}
for board in 10 8; do
    echo "perft, ${board}x${board} starting position (depth routes distinct nodes/s)"
    "$BUILD_DIR/tools/tavlero-perft" --board "$board" --bulk 7
done

#!/usr/bin/env bash
# Pictures of the real table window on an X server of a given size, under a plain window manager: the
# local game against the bot as tools/demo.sh starts it, with the window's place and size beside the
# screen's, so a person can see that nothing is cut and every button is on the screen.
#   tests/screens/shots.sh BUILD_DIR OUT_DIR [WxH[@SCALE] ...]
# Default sizes: 1024x600 1366x768 1920x1080 1920x1080@2. Needs Xvfb, openbox, xdotool, x11-utils and
# imagemagick (tools/packages.txt).
set -euo pipefail
BUILD_DIR=$(readlink -f "${1:-build}")
OUT=$(mkdir -p "${2:-screens}" && readlink -f "${2:-screens}")
shift 2 || true
SIZES=("$@")
[[ ${#SIZES[@]} -gt 0 ]] || SIZES=(1024x600 1366x768 1920x1080 1920x1080@2)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

display=77
for spec in "${SIZES[@]}"; do
    size=${spec%@*}
    scale=1
    [[ "$spec" == *@* ]] && scale=${spec#*@}
    name="table-${size}-scale${scale}"
    Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do xdpyinfo -display ":$display" >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=":$display" openbox >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
    # The demo in a process group of its own, so that everything it started goes with it.
    DISPLAY=":$display" QT_SCALE_FACTOR="$scale" TAVLERO_DEMO_MOVE_DELAY_MS=400 \
        setsid "$ROOT/tools/demo.sh" "$BUILD_DIR" >"$OUT/$name.log" 2>&1 &
    demo=$!
    window=""
    for _ in $(seq 100); do
        window=$(DISPLAY=":$display" xdotool search --onlyvisible --class tavlero-table 2>/dev/null | head -1 || true)
        [[ -n "$window" ]] && break
        sleep 0.2
    done
    sleep 3 # the first frames and the bot's greeting
    if [[ -n "$window" ]]; then
        geometry=$(DISPLAY=":$display" xdotool getwindowgeometry "$window" | tr '\n' ' ')
    else
        geometry="no window"
    fi
    DISPLAY=":$display" import -window root "$OUT/$name.png"
    echo "$name: screen $size, QT_SCALE_FACTOR=$scale; window $geometry"
    kill -- "-$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
    display=$((display + 1))
done

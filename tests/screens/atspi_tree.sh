#!/usr/bin/env bash
# The table window as a screen reader finds it: the local game of tools/demo.sh on a virtual display,
# with a session bus, the accessibility bus and Qt's accessibility on; atspi_tree.py prints the tree and
# the board's announcements while a first move is made by keys.
#   tests/screens/atspi_tree.sh BUILD_DIR
# Needs Xvfb, openbox, xdotool, at-spi2-core and python3-pyatspi (tools/packages.txt).
set -euo pipefail
BUILD_DIR=$(readlink -f "${1:-build}")
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
display=91
Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display ":$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=":$display"
dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    bus=$!
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 setsid "$1/tools/demo.sh" "$2" >/tmp/tavlero-atspi-demo.log 2>&1 &
    demo=$!
    /usr/bin/python3 "$3/atspi_tree.py"
    status=$?
    kill -- "-$demo" 2>/dev/null || true
    wait "$demo" 2>/dev/null || true
    kill "$wm" "$bus" 2>/dev/null || true
    exit $status
' atspi "$ROOT" "$BUILD_DIR" "$HERE"

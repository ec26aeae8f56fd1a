#!/usr/bin/env bash
# Starts the real program on X (xcb), waits for its window, closes it as a window manager
# would, and expects the process to end with code 0.
# Usage: startup.sh <kuromine> <xwindow>
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

program=$1
xwindow=$2
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    stop_xvfb
}
trap cleanup EXIT

start_xvfb
QT_QPA_PLATFORM=xcb "$program" &
game=$!
window=$("$xwindow" wait 'クロミネ' 20000)
"$xwindow" close "$window"
status=0
wait_for_exit "$game" 10 || status=$?
game=""
if [ "$status" -ne 0 ]; then
    echo "kuromine ended with $status after its window was closed" >&2
    exit 1
fi
echo "window $window closed; kuromine ended with 0"

#!/usr/bin/env bash
# Starts the real program on X (xcb), waits for its window, closes it as a window manager
# would, and expects the process to end with code 0.
# Usage: startup.sh <kuromine> <xwindow>
set -euo pipefail
source "$(dirname "$0")/../tools/xvfb.sh"

program=$1
xwindow=$2
trap stop_xvfb EXIT

start_xvfb
status=0
play_and_close "$program" "$xwindow" || status=$?
if [ "$status" -ne 0 ]; then
    echo "kuromine ended with $status after its window was closed" >&2
    exit 1
fi
echo "window shown and closed; kuromine ended with 0"

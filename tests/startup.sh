#!/usr/bin/env bash
# Starts the real program on X (xcb), waits for its window, closes it as a window manager
# would, and expects the process to end with code 0.
# Usage: startup.sh <kuromine> <xwindow>
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=../tools/xvfb.sh
source "$here/../tools/xvfb.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

program=$1
xwindow=$2
trap stop_xvfb EXIT

start_xvfb
status=0
play_and_close "$program" "$xwindow" || status=$?
[ "$status" -eq 0 ] || fail "kuromine ended with $status after its window was closed"
echo "window shown and closed; kuromine ended with 0"

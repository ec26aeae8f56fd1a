#!/usr/bin/env bash
# Starts the real program under Xvfb with a session bus and the accessibility registry, plays
# one guess through AT-SPI and hears every window (a11y_walk.py).
# Usage: accessibility.sh <kuromine>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tools/xvfb.sh
source "$here/../tools/xvfb.sh"
# shellcheck source=../tools/failures.sh
source "$here/../tools/failures.sh"
report_failures

work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/kuromine" # a win writes its settings file beside this copy
printf '[Best]\r\nScore=37\r\n' >"$work/kuromine.ini" # a high score to hear

start_xvfb
# Only the game sees the display: the accessibility bus need not hold a connection to it.
display=$DISPLAY
env -u DISPLAY dbus-run-session -- /usr/bin/python3 "$here/a11y_walk.py" "$work/kuromine" "$display" \
    "$here/../resources" \
    2> >(grep -vE "^dbus-daemon|fd limit" >&2) | grep -v "^SpiRegistry daemon"

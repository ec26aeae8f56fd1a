#!/usr/bin/env bash
# Starts the real program under Xvfb with a session bus and the accessibility registry, and
# plays one guess through AT-SPI (a11y_walk.py).
# Usage: accessibility.sh <kuromine> <xwindow>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"

work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/kuromine" # a win writes its settings file beside this copy
xwindow=$2

start_xvfb
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The bus, the accessibility bus and its registry end with the session. The walk listens
# before the game starts: Qt asks the registry which events are listened to when it starts,
# and under load it heard of a later listener only after the message box had shown.
dbus-run-session -- bash -c '
    /usr/bin/python3 "$3/a11y_walk.py" "$1/listening" &
    walker=$!
    for _ in $(seq 400); do
        [ -e "$1/listening" ] || ! kill -0 "$walker" 2>/dev/null && break
        sleep 0.05
    done
    "$1/kuromine" 2>/dev/null &
    game=$!
    "$2" wait "クロミネ" 20000 >/dev/null
    status=0
    wait "$walker" || status=$?
    kill "$game"
    wait "$game" 2>/dev/null
    exit $status
' walk "$work" "$xwindow" "$here" 2> >(grep -vE "^dbus-daemon|SpiRegistry daemon|fd limit|X connection to" >&2)

#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real program under Xvfb: the main window after two
# guesses, and the high score, rules and version windows. Needs xvfb, xdotool and ImageMagick.
# Usage: [QT_SCALE_FACTOR=2] [SCREEN=2560x1600x24] scripts/screenshots.sh [build dir] [output dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tools/xvfb.sh
source "$root/tools/xvfb.sh"
# shellcheck source=../tools/failures.sh
source "$root/tools/failures.sh"
report_failures
build=${1:-$root/build}
out=${2:-$root/docs}
work=$(mktemp -d)
cp "$build/kuromine" "$work/" # a settings file of its own, beside this copy
mkdir -p "$out"

game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
XVFB_SCREEN=${SCREEN:-1280x1024x24}
start_xvfb

"$work/kuromine" 2>/dev/null &
game=$!

# window <title>: the id of the shown window with that title, waiting up to five seconds.
window() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window '$1'" >&2
    exit 1
}
shoot() { sleep 0.4; import -window "$(window "$1")" "$out/$2"; }

main=$(window 'クロミネ')
xdotool windowfocus --sync "$main"
# guess <digits>: from Edit1, replaces each box's digit, presses Lock On! and closes the
# count message; the arrow keys walk the focus ring back to Edit1.
guess() {
    local digit
    for digit in $(echo "$1" | grep -o .); do
        xdotool key ctrl+a "$digit" Right
    done
    xdotool key Return
    sleep 0.3
    xdotool key Return
    sleep 0.2
    # With no window manager nobody gives the focus back once the box has gone.
    xdotool windowfocus --sync "$main" key Right
}
guess 1463
guess 5297
shoot 'クロミネ' main.png

xdotool windowfocus --sync "$main" key alt+m h
shoot 'ハイスコア' hiscore.png
xdotool windowfocus --sync "$main" key alt+h r
shoot 'やり方' rule.png
xdotool windowfocus --sync "$main" key alt+h v
shoot 'バージョン情報' about.png
echo "Screenshots in $out"

#!/usr/bin/env bash
# The Windows program under Wine, in a folder named "ゲーム フォルダ", on the fixture's Xvfb
# outside a virtual desktop (each window an X window with its title): kuromine.exe shows its
# window "クロミネ" and ends with 0 when closed through its menu (メニュー(&M) → 終了(&X)); then
# the game probe, as kuromine.exe in that folder, is won by keys: the high score is written to
# kuromine.ini beside it, and with a folder in that file's place the player is told the file's
# Windows path. A screenshot of the main window is left in <build>/wine/main.png.
# Usage: wine-game.sh <kuromine.exe> <gameprobe.exe> <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh"

kuromine=$1
probe=$2
build=$3
wine_environment "${KUROMINE_WINE_STATE:?}"
work=$(mktemp -d)
folder="$work/ゲーム フォルダ"
GAME_PID=""
WINDOW=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$folder"

# wait_for_exit <pid> <seconds>: the process's exit code, or 124 when it is still running.
wait_for_exit() {
    local pid=$1 seconds=$2 i
    for ((i = 0; i < seconds * 10; i++)); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
        sleep 0.1
    done
    return 124
}

# start <program> [output file]: starts it under Wine (GAME_PID), waits for its main window
# (WINDOW).
start() {
    local program=$1 out=${2:-/dev/null} begun i
    begun=${EPOCHREALTIME/./}
    wine "$program" >"$out" 2>/dev/null &
    GAME_PID=$!
    for ((i = 0; i < 300; i++)); do
        # Top-level windows only: a suite's windows inside its virtual desktop are deeper.
        WINDOW=$(xdotool search --maxdepth 1 --onlyvisible --name '^クロミネ$' 2>/dev/null |
            head -n 1) || true
        if [ -n "$WINDOW" ]; then
            echo "window shown $(((${EPOCHREALTIME/./} - begun) / 1000)) ms after the start"
            return
        fi
        kill -0 "$GAME_PID" 2>/dev/null ||
            fail "$(basename "$program") ended before its window showed"
        sleep 0.1
    done
    fail "no window クロミネ within 30 s"
}

# quit_through_menu <window>: メニュー(&M) → 終了(&X) by keys; expects exit code 0.
quit_through_menu() {
    local status=0
    xdotool windowfocus --sync "$1" key alt+m
    sleep 0.5
    xdotool key x
    wait_for_exit "$GAME_PID" 20 || status=$?
    GAME_PID=""
    [ "$status" -eq 0 ] || fail "the program ended with $status after 終了 (124: still running)"
}

# wait_for_box <output file> <count>: waits until the probe has printed that many boxes.
wait_for_box() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ "$(grep -c '^box: ' "$1")" -ge "$2" ] && return
        sleep 0.1
    done
    fail "no message box $2; the probe printed: $(cat "$1")"
}

# win <window> <output file> <boxes>: types the answer 3861, presses Lock On! and closes the
# boxes that follow.
win() {
    local window=$1 out=$2 boxes=$3 digit n
    xdotool windowfocus --sync "$window"
    for digit in 3 8 6 1; do
        xdotool key "$digit" Right
    done
    xdotool key Return # the focus ring has reached Lock On!
    for ((n = 1; n <= boxes; n++)); do
        wait_for_box "$out" "$n"
        sleep 0.3
        # With no window manager, the box is made the focus by hand.
        xdotool key Return
    done
    sleep 0.5
}

cp "$kuromine" "$folder/kuromine.exe"
start "$folder/kuromine.exe"
sleep 1 # the first frame
timeout 30 import -window "$WINDOW" "$build/wine/main.png"
quit_through_menu "$WINDOW"
echo "kuromine.exe: window クロミネ shown, closed through its menu, exit code 0"
[ ! -e "$folder/kuromine.ini" ] || fail "kuromine.ini written without a win"

cp "$probe" "$folder/kuromine.exe"
out="$work/probe.txt"
start "$folder/kuromine.exe" "$out"
win "$WINDOW" "$out" 1
quit_through_menu "$WINDOW"
[ "$(tr -d '\r' <"$out")" = "box: Bingo!" ] || fail "the boxes shown: $(cat "$out")"
printf -v expected '[Best]\r\nScore=1\r\n'
[ "$(cat "$folder/kuromine.ini"; echo .)" = "$expected." ] ||
    fail "kuromine.ini holds: $(od -c "$folder/kuromine.ini")"
echo "a win in 1 written to $(windows_path "$folder")\\kuromine.ini"

rm "$folder/kuromine.ini"
mkdir "$folder/kuromine.ini" # nothing can replace a folder
start "$folder/kuromine.exe" "$out"
win "$WINDOW" "$out" 2
quit_through_menu "$WINDOW"
expected="box: Bingo!"$'\n'"box: $(windows_path "$folder")\\kuromine.ini に書き込めません."
[ "$(tr -d '\r' <"$out")" = "$expected" ] ||
    fail "the boxes shown:"$'\n'"$(cat "$out")"$'\n'"expected:"$'\n'"$expected"
echo "the refusal told as: $(tail -n 1 "$out" | tr -d '\r')"

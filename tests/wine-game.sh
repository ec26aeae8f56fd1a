#!/usr/bin/env bash
# kuromine.exe under Wine as a player meets it, in a folder named "ゲーム フォルダ", on the
# fixture's Xvfb outside a virtual desktop (each window an X window with its title): it shows its
# window "クロミネ" and ends with 0 when closed through its menu (メニュー(&M) → 終了(&X)); a game
# played to a win by keys (play.py) writes its score to kuromine.ini beside it; and with a
# folder in that file's place the player is told the file's Windows path. A screenshot of the
# main window is left in <build>/wine/main.png.
# Usage: wine-game.sh <kuromine.exe> <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine.sh
source "$here/wine.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

build=$2
wine_environment "${KUROMINE_WINE_STATE:?}"
work=$(mktemp -d)
folder="$work/ゲーム フォルダ"
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$folder"
cp "$1" "$folder/kuromine.exe"
settings="$folder/kuromine.ini"

start_game "$folder/kuromine.exe"
/usr/bin/python3 "$here/play.py" --screenshot "$GAME_WINDOW" "$build/wine/main.png"
quit_through_menu
[ ! -e "$settings" ] || fail "kuromine.ini written without a win"

# play: a game to its win, the game then closed through its menu; the player's record of it in
# $work/played.
play() {
    start_game "$folder/kuromine.exe"
    /usr/bin/python3 "$here/play.py" "$GAME_WINDOW" >"$work/played" ||
        fail "$(cat "$work/played")"
    sed 's/^/    /' "$work/played"
    game_ended
}

play
guesses=$(sed -n 's/^guesses //p' "$work/played")
expect_score "$settings" "$guesses"
echo "a win in $guesses written to $(windows_path "$settings")"

rm "$settings"
mkdir "$settings" # nothing can replace a folder
play
[ -d "$settings" ] || fail "the folder in the settings file's place is gone"
expect_refused "$work/played" "$(windows_path "$settings")"

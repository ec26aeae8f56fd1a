#!/usr/bin/env bash
# The Windows ZIP: exactly the program, the DLLs it needs and the README in one folder; unpacked
# into a new folder and run in a new Wine prefix with no DLL search path of ours, it shows its
# window (no DLL missing) and ends with 0 when the window is closed.
# Usage: wine-package.sh <build dir> <version>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine.sh"

build=$1
version=$2
state=${KUROMINE_WINE_STATE:?}
work=$(mktemp -d)
GAME_PID=""
prefix_made=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    # This prefix's own server only.
    [ -n "$prefix_made" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
name="kuromine-$version-win64"
archive="$work/package/$name.zip"
[ -f "$archive" ] || fail "no $name.zip; the package folder holds: $(ls "$work/package")"
actual=$(unzip -Z1 "$archive" | grep -v '/$' | sort)
expected=$(printf "$name/%s\n" kuromine.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll README.md | sort)
[ "$actual" = "$expected" ] || fail "$name.zip holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
echo "$name.zip: $(wc -l <<<"$actual") files, as expected ($(stat -c %s "$archive") bytes)"

mkdir "$work/unpacked"
unzip -q "$archive" -d "$work/unpacked"
wine_environment "$state"
unset WINEPATH
export WINEPREFIX="$work/prefix"
begun=$SECONDS
prefix_made=yes
wine wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
echo "new prefix in $((SECONDS - begun)) s"

GAME_LOG="$work/wine.log"
start_game "$work/unpacked/$name/kuromine.exe" || exit 1
quit_through_menu || exit 1

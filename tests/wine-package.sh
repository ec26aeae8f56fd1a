#!/usr/bin/env bash
# The Windows ZIP: exactly the program, the DLLs it needs, the README, our licence and the texts
# of what the DLLs are under, in one folder, the program and the DLLs stripped; unpacked into a
# new folder and run in a new Wine prefix with no DLL search path of ours, it shows its window
# (no DLL missing) and ends with 0 when the window is closed.
# Usage: wine-package.sh <build dir> <version> <objdump>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine.sh
source "$here/wine.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

build=$1
version=$2
objdump=$3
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

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
name="kuromine-$version-win64"
archive="$work/package/$name.zip"
[ -f "$archive" ] || fail "no $name.zip; the package folder holds: $(ls "$work/package")"
actual=$(unzip -Z1 "$archive" | grep -v '/$')
expect_lines "$name.zip holds" "$actual" "$(printf "$name/%s\n" kuromine.exe Qt6Core.dll \
    Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll README.md \
    LICENSE.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.0.txt licenses/GPL-3.0.txt \
    licenses/qt6-base.txt licenses/gcc-mingw-w64.txt licenses/mingw-w64.txt)"
echo "$name.zip: $(wc -l <<<"$actual") files, as expected ($(stat -c %s "$archive") bytes)"

mkdir "$work/unpacked"
unzip -q "$archive" -d "$work/unpacked"
folder="$work/unpacked/$name"
while read -r file; do
    ! "$objdump" -f "$work/unpacked/$file" | grep -qw HAS_SYMS || fail "$file is not stripped"
done < <(grep -E '\.(exe|dll)$' <<<"$actual")
echo "the program and the DLLs stripped: $(du -sb "$folder" | cut -f 1) bytes unpacked"
# Each text is the one its name promises: <file> <a line of it>.
while read -r file line; do
    grep -qF -- "$line" "$folder/$file" || fail "$file has no line '$line'"
done <<'TEXTS'
LICENSE.txt MIT License
THIRD-PARTY-NOTICES.txt LGPL-3.0-only
THIRD-PARTY-NOTICES.txt Source: Debian's qt6-base
THIRD-PARTY-NOTICES.txt Runtime Library Exception
licenses/LGPL-3.0.txt GNU LESSER GENERAL PUBLIC LICENSE
licenses/GPL-3.0.txt GNU GENERAL PUBLIC LICENSE
licenses/qt6-base.txt Upstream-Name: qtbase
licenses/gcc-mingw-w64.txt GCC RUNTIME LIBRARY EXCEPTION
licenses/mingw-w64.txt Files: mingw-w64-libraries/winpthreads/*
TEXTS
echo "the licence texts are the ones named"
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

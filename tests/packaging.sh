#!/usr/bin/env bash
# The installed tree and the portable archive: what they hold, that the desktop entry and the
# AppStream metadata validate, and that the unpacked program starts and shows its window.
# Usage: packaging.sh <build dir> <xwindow> <version>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tools/xvfb.sh
source "$here/../tools/xvfb.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

build=$1
xwindow=$2
version=$3
work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/install" >/dev/null
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$work/install/share/metainfo/"*.metainfo.xml)
expect_files "$work/install" \
    bin/kuromine \
    share/applications/kuromine.desktop \
    share/icons/hicolor/16x16/apps/kuromine.png \
    share/icons/hicolor/32x32/apps/kuromine.png \
    share/icons/hicolor/48x48/apps/kuromine.png \
    share/icons/hicolor/64x64/apps/kuromine.png \
    share/icons/hicolor/128x128/apps/kuromine.png \
    share/icons/hicolor/256x256/apps/kuromine.png \
    "share/metainfo/$id.metainfo.xml" \
    share/doc/kuromine/README.md \
    share/man/man6/kuromine.6
[ -x "$work/install/bin/kuromine" ] || fail "the installed program is not executable"
desktop-file-validate "$work/install/share/applications/kuromine.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/install/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "AppStream metadata: $(appstreamcli validate --no-net "$work/install/share/metainfo/$id.metainfo.xml")"
echo "installed tree and metadata: valid"

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
archive="$work/package/kuromine-$version-Linux.tar.gz"
[ -f "$archive" ] || fail "no $(basename "$archive"); the package folder holds: $(ls "$work/package")"
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
folder="$work/unpacked/$(basename "$archive" .tar.gz)"
expect_files "$folder" kuromine kuromine.desktop kuromine.png README.md LICENSE

start_xvfb
status=0
play_and_close "$folder/kuromine" "$xwindow" || status=$?
[ "$status" -eq 0 ] || fail "the unpacked program ended with $status"
echo "$(basename "$archive"): unpacked, started, window shown and closed"

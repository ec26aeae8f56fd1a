#!/usr/bin/env bash
# What Windows shows of kuromine.exe, read back from the file: a GUI program (no console
# window), the icon with an image for each size Explorer draws (16, 32, 48, 256 pixels), and the
# version resource (file and product version, product name).
# Usage: winresources.sh <kuromine.exe> <windres> <version>
set -euo pipefail
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"
report_failures

exe=$1
windres=$2
version=$3
objdump=${windres%windres}objdump

headers=$("$objdump" -p "$exe")
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI-subsystem program"
echo "found: $(grep '^Subsystem' <<<"$headers")"
# windres prints non-ASCII strings as L"\x30af..."; turned into UTF-8 here.
resources=$("$windres" -i "$exe" -J coff -O rc |
    perl -CS -pe 's/\\x([0-9a-fA-F]{4})/chr(hex($1))/ge')
commas=${version//./, }
expect() {
    grep -qF -- "$1" <<<"$resources" || fail "no '$1' in the resources:"$'\n'"$resources"
    echo "found: $1"
}
expect '14 /* RT_GROUP_ICON */'
expect "FILEVERSION $commas"
expect "PRODUCTVERSION $commas"
expect "VALUE \"FileVersion\", \"$version\""
expect "VALUE \"ProductVersion\", \"$version\""
expect 'VALUE "ProductName", L"クロミネ"'
expect 'VALUE "FileDescription", L"クロミネ"'
expect 'VALUE "Translation", 0x411, 1200'

# The icon group as an .ico (wrestool puts the group's images back together).
icon=$(mktemp --suffix=.ico)
trap 'rm -f "$icon"' EXIT
wrestool -x -t 14 "$exe" -o "$icon" || fail "no icon group in $exe"
sizes=$(icotool -l "$icon" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | xargs)
[ "$sizes" = "16 32 48 256" ] || fail "the icon's square images are '$sizes', not 16 32 48 256"
echo "found: the icon at $sizes pixels"

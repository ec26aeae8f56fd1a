#!/usr/bin/env bash
# Draws the program icon, the character 数 in pure green on a transparent ground with no blended
# edge pixels: 32 x 32 into resources/kuromine.png (the icon of every window and of the desktop
# entry) and resources/kuromine.xpm (compiled into the program: Qt reads XPM without probing its
# image plugins, a few milliseconds at start-up); the same drawing at 16, 48, 64, 128, 192, 256
# and 512 pixels into resources/icons/ for the desktop's larger views and the page's (192 and 512
# for its web app manifest); and resources/kuromine.ico (the
# Windows executable's) with the 16, 32, 48 and 256 pixel images.
# Needs ImageMagick and the IPA Gothic font; the results are committed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tools/failures.sh
source "$root/tools/failures.sh"
report_failures
font=$(fc-match -f '%{file}' 'IPAGothic:style=Regular')
case "$font" in
    *ipag*|*japanese-gothic*) ;;
    *) echo "IPAGothic is not installed (Debian: fonts-ipafont-gothic)" >&2; exit 1 ;;
esac

# draw <size> <file>: the character fills the square as it does at 32 pixels (30 points).
# +antialias keeps every pixel either fully green or fully transparent.
draw() {
    local size=$1 file=$2
    convert -size "${size}x$size" xc:none +antialias -font "$font" \
        -pointsize $((size * 30 / 32)) -fill '#00FF00' -gravity center -annotate +0+0 '数' \
        -strip PNG32:"$file"
}

png="$root/resources/kuromine.png"
draw 32 "$png"
mkdir -p "$root/resources/icons"
for size in 16 48 64 128 192 256 512; do
    draw "$size" "$root/resources/icons/kuromine-$size.png"
done
icons="$root/resources/icons"
convert "$icons/kuromine-16.png" "$png" "$icons/kuromine-48.png" "$icons/kuromine-256.png" \
    -strip "$root/resources/kuromine.ico"
# As C source; "green" would be Qt's dark green, so the colour is given as hex.
convert "$png" xpm:- |
    sed -e 's/^static const char \*_\[\] = {/static const char *const kuromine_xpm[] = {/' \
        -e 's/ c green"/ c #00FF00"/' >"$root/resources/kuromine.xpm"
xpm="$root/resources/kuromine.xpm"
if ! grep -q 'kuromine_xpm' "$xpm" || ! grep -q '#00FF00' "$xpm"; then
    echo "unexpected XPM from ImageMagick" >&2
    exit 1
fi

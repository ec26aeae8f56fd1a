#!/usr/bin/env bash
# Draws the program icon, the character 数 in pure green on a transparent ground, 32 x 32 with
# no blended edge pixels, into resources/kuromine.png (the desktop's icon),
# resources/kuromine.ico (the Windows executable's) and resources/kuromine.xpm (compiled into
# the program: Qt reads XPM without probing its image plugins, a few milliseconds at start-up).
# Needs ImageMagick and the IPA Gothic font; the results are committed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
font=$(fc-match -f '%{file}' 'IPAGothic:style=Regular')
case "$font" in
    *ipag*|*japanese-gothic*) ;;
    *) echo "IPAGothic is not installed (Debian: fonts-ipafont-gothic)" >&2; exit 1 ;;
esac

png="$root/resources/kuromine.png"
# +antialias keeps every pixel either fully green or fully transparent.
convert -size 32x32 xc:none +antialias -font "$font" -pointsize 30 -fill '#00FF00' \
    -gravity center -annotate +0+0 '数' -strip PNG32:"$png"
convert "$png" -strip "$root/resources/kuromine.ico"
# As C source; "green" would be Qt's dark green, so the colour is given as hex.
convert "$png" xpm:- |
    sed -e 's/^static const char \*_\[\] = {/static const char *const kuromine_xpm[] = {/' \
        -e 's/ c green"/ c #00FF00"/' >"$root/resources/kuromine.xpm"
grep -q 'kuromine_xpm' "$root/resources/kuromine.xpm" && grep -q '#00FF00' "$root/resources/kuromine.xpm" ||
    { echo "unexpected XPM from ImageMagick" >&2; exit 1; }

#!/usr/bin/env bash
# Draws the program icon, the character 数 in pure green on a transparent ground, 32 x 32 with
# no blended edge pixels, into resources/kuromine.png (for Qt) and resources/kuromine.ico
# (for Windows). Needs ImageMagick and the IPA Gothic font; the results are committed.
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

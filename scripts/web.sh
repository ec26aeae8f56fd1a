#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/, packs the page's static files
# as kuromine-<version>-web.zip, and plays it in headless Chromium from a server on 127.0.0.1:
# once as a player would, and once with the browser's storage refused. Prints how long each step
# took.
#
# Qt for WebAssembly comes from, in this order:
#   KUROMINE_WASM_QT  a folder holding it (lib/cmake/Qt6), or a .tar.xz of one, unpacked once
#                     into build-web-qt/
#   build-web-qt/     a Qt already there, however it came: unpacked from an archive or built
#   Debian's source   scripts/build-web-qt.sh builds qt6-base of the host Qt's version with
#                     Debian's emscripten into build-web-qt/: 17 to 24 minutes on 2 cores, once
# KUROMINE_WEB_FULL_FONTS=ON embeds the two fonts whole instead of cut down.
# Usage: [KUROMINE_WASM_QT=<folder or .tar.xz>] scripts/web.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/qtcache.sh"

WEB_BUILD_DIR="$ROOT/build-web"
SITE="$WEB_BUILD_DIR/site"

# Debian's emscripten needs acorn from Debian's node packages; NODE_PATH finds it when the
# node on PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs

begun=$SECONDS
install_packages "${WEB_PACKAGES[@]}"

use_qt "Qt for WebAssembly" KUROMINE_WASM_QT "$ROOT/build-web-qt" "$ROOT/scripts/build-web-qt.sh"

# The screen report (KUROMINE_SCREEN_REPORT) is compiled in but silent unless the page's address
# asks for it (kuromine.html?report): the test plays the very files that are shipped. The
# benchmark's floor is built only by bench/web.sh.
step "Configuring and building the browser program in build-web/ (linking with asyncify takes minutes)"
BUILD_TYPE=Release build_tree "$WEB_BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_PREFIX_PATH="$QT" -DCMAKE_FIND_ROOT_PATH="$QT" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(host_cmake_dir)" \
    -DKUROMINE_SCREEN_REPORT=ON -DKUROMINE_BENCH=OFF \
    -DKUROMINE_WEB_FULL_FONTS="${KUROMINE_WEB_FULL_FONTS:-OFF}"
step_done

step "Packing the page's files into a ZIP"
rm -rf "$WEB_BUILD_DIR/package"
cpack --config "$WEB_BUILD_DIR/CPackConfig.cmake" -B "$WEB_BUILD_DIR/package" >/dev/null
zip=$(ls "$WEB_BUILD_DIR/package/"*-web.zip)
rm -rf "$SITE" && mkdir -p "$SITE"
unzip -q "$zip" -d "$SITE"
SITE="$SITE/$(basename "$zip" .zip)"
# What the page loads, and the licences of what it carries.
for file in kuromine.html kuromine.js kuromine.wasm qtloader.js kuromine.png LICENSE \
        licences/LICENCES.txt licences/fonts-ipafont-gothic.copyright \
        licences/fonts-motoya-l-maruberi.copyright licences/LGPL-3; do
    [ -f "$SITE/$file" ] || { echo "The ZIP has no $file." >&2; exit 1; }
done
echo "   the ZIP: ${zip#"$ROOT"/}; its files unpacked in ${SITE#"$ROOT"/}/"
step_done

step "In headless Chromium: a game played to a win, the score kept over a reload, cleared"
/usr/bin/python3 "$ROOT/tests/web_play.py" --site "$SITE" --screens "$WEB_BUILD_DIR/screens"
step_done

step "In headless Chromium with the site's storage refused: a win reports the write failed"
/usr/bin/python3 "$ROOT/tests/web_play.py" --site "$SITE" --storage-refused \
    --screens "$WEB_BUILD_DIR/screens-refused"
step_done
echo "Browser build, package and tests in $(duration $((SECONDS - begun)))"

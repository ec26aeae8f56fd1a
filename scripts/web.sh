#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/, packs the page's static files
# as kuromine-<version>-web.zip, and plays it in headless Chromium from a server on 127.0.0.1:
# once as a player would, and once with the browser's storage refused. Prints how long each step
# took.
#
# Qt for WebAssembly comes from, in this order:
#   KUROMINE_WASM_QT  a folder holding it (lib/cmake/Qt6), or a .tar.xz of one, unpacked once
#                     into build-web-qt/
#   build-web-qt/     a Qt built by an earlier run of this script
#   Debian's source   qt6-base of the host Qt's version (apt-get source, after adding deb-src
#                     entries for the machine's own archive), built with Debian's emscripten into
#                     build-web-qt/: about 17 minutes on 2 cores, once
# KUROMINE_WEB_FULL_FONTS=ON embeds the two fonts whole instead of cut down.
# Usage: [KUROMINE_WASM_QT=<folder or .tar.xz>] scripts/web.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/debsrc.sh"

WEB_BUILD_DIR="$ROOT/build-web"
QT_CACHE="$ROOT/build-web-qt"
SITE="$WEB_BUILD_DIR/site"

# Debian's emscripten needs acorn from Debian's node packages; NODE_PATH finds it when the
# node on PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs
EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Builds Debian's qt6-base (the host Qt's version) for WebAssembly into $QT_CACHE/<name>.
build_qt_from_source() {
    local version name prefix work emsdk
    work="$QT_CACHE/source"
    # Only the folder's name goes to stdout, for find_qt's caller.
    version=$(fetch_qtbase_source "$work" "$QT_CACHE/source.log" --skip-patches)
    name="qt-${version%%+*}-wasm"
    prefix="$QT_CACHE/$name"
    echo "   building Qt for WebAssembly from Debian's qt6-base $version, once (about 17" \
        "minutes on 2 cores); the log is $QT_CACHE/build.log" >&2
    # Qt's configure reads $EMSDK/.emscripten and runs emcc from the root it names: an emsdk
    # layout that Debian's emscripten does not have, so a small one points at it.
    emsdk="$QT_CACHE/emsdk"
    mkdir -p "$emsdk/upstream/emscripten"
    echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$emsdk/.emscripten"
    ln -sfn /usr/bin/emcc "$emsdk/upstream/emscripten/emcc"
    ln -sfn /usr/share/emscripten/cmake "$emsdk/upstream/emscripten/cmake"
    mkdir -p "$work/build"
    # OpenGL stays on: in Qt 6.4 widgets get a backing store only through WebGL.
    (cd "$work/build" &&
        EMSDK="$emsdk" ../qtbase/configure -qt-host-path /usr -platform wasm-emscripten \
            -prefix "$prefix" -static -release -nomake examples -nomake tests \
            -no-feature-thread -no-feature-network -no-feature-sql -no-feature-printsupport \
            -no-dbus -no-feature-testlib -no-feature-concurrent -no-feature-xml \
            -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" &&
        cmake --build . --parallel "$(nproc)" && cmake --install .) >"$QT_CACHE/build.log" 2>&1 || {
        tail -n 40 "$QT_CACHE/build.log" >&2
        echo "Building Qt for WebAssembly failed; the log is $QT_CACHE/build.log" >&2
        exit 1
    }
    rm -rf "$work"
    echo "$name" >"$QT_CACHE/built.folder"
    echo "$prefix"
}

# The folder of Qt for WebAssembly to build against.
find_qt() {
    local given=${KUROMINE_WASM_QT:-}
    if [ -n "$given" ] && [ -d "$given" ]; then
        echo "$given"
        return
    fi
    if [ -n "$given" ]; then
        [ -f "$given" ] || { echo "KUROMINE_WASM_QT: no such file or folder: $given" >&2; exit 1; }
        # An archive of one folder, unpacked once per archive; the stamp is written last.
        local stamp="$QT_CACHE/$(basename "$given").unpacked"
        if [ ! -f "$stamp" ] || [ "$given" -nt "$stamp" ]; then
            local begun=$SECONDS folder
            rm -rf "$QT_CACHE/unpacking"
            mkdir -p "$QT_CACHE/unpacking"
            tar -xJf "$given" -C "$QT_CACHE/unpacking" || exit 1
            folder=$(ls "$QT_CACHE/unpacking")
            rm -rf "${QT_CACHE:?}/$folder"
            mv "$QT_CACHE/unpacking/$folder" "$QT_CACHE/" && rmdir "$QT_CACHE/unpacking"
            echo "   unpacked $(basename "$given") in $((SECONDS - begun)) s" >&2
            echo "$folder" >"$stamp"
        fi
        echo "$QT_CACHE/$(<"$stamp")"
        return
    fi
    # Written only once a build from source has been installed.
    if [ -f "$QT_CACHE/built.folder" ]; then
        echo "$QT_CACHE/$(<"$QT_CACHE/built.folder")"
        return
    fi
    build_qt_from_source
}

begun=$SECONDS
install_packages "${WEB_PACKAGES[@]}"

step "Qt for WebAssembly"
QT=$(find_qt)
[ -f "$QT/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "no Qt 6 in $QT" >&2; exit 1; }
echo "   $QT"
step_done

# The screen report is compiled in but stays silent unless the page's address asks for it
# (kuromine.html?report): the test plays the very files that are shipped.
step "configure and build $WEB_BUILD_DIR (linking with asyncify takes minutes)"
BUILD_TYPE=Release build_tree "$WEB_BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$QT" -DCMAKE_FIND_ROOT_PATH="$QT" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DKUROMINE_SCREEN_REPORT=ON -DKUROMINE_WEB_FULL_FONTS="${KUROMINE_WEB_FULL_FONTS:-OFF}"
step_done

step "package"
rm -rf "$WEB_BUILD_DIR/package"
cpack --config "$WEB_BUILD_DIR/CPackConfig.cmake" -B "$WEB_BUILD_DIR/package" >/dev/null
zip=$(ls "$WEB_BUILD_DIR/package/"*-web.zip)
rm -rf "$SITE" && mkdir -p "$SITE"
unzip -q "$zip" -d "$SITE"
SITE="$SITE/$(basename "$zip" .zip)"
echo "   $zip"
step_done

step "in the browser: a game played, the score kept over a reload"
/usr/bin/python3 "$ROOT/tests/web_play.py" --site "$SITE" --screens "$WEB_BUILD_DIR/screens"
step_done

step "in the browser: storage refused"
/usr/bin/python3 "$ROOT/tests/web_play.py" --site "$SITE" --storage-refused
step_done
echo "Browser build, package and tests in $((SECONDS - begun)) s"

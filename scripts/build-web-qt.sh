#!/usr/bin/env bash
# Builds Qt for WebAssembly from Debian's own qt6-base source, of the host Qt's version, with
# Debian's emscripten, into build-web-qt/qt-<version>-wasm/, and marks it ready for
# scripts/web.sh: about 17 minutes on 2 cores, once. Fetching the source needs deb-src entries in
# apt's sources; where the machine has none, it says so and adds ones for the archive the machine
# already uses (scripts/debsrc.sh).
# Usage: scripts/build-web-qt.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/debsrc.sh"

QT_CACHE="$ROOT/build-web-qt"
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
name="qt-${version%%+*}-wasm"
prefix="$QT_CACHE/$name"
work="$QT_CACHE/source"
mkdir -p "$QT_CACHE"

install_packages "${WEB_PACKAGES[@]}"
# Debian's emscripten needs acorn from Debian's node packages, also under another node.
export NODE_PATH=/usr/share/nodejs

# Debian's patches are for its Linux builds; Qt for WebAssembly is built from the source as
# released, as the prebuilt one in the project's shared folder was.
step "Fetching Debian's qt6-base $version source"
fetch_qtbase_source "$version" "$work" "$QT_CACHE/source.log" --skip-patches
step_done

step "Building Qt for WebAssembly into build-web-qt/$name (about 17 minutes on 2 cores; log: build-web-qt/build.log)"
rm -rf "$prefix" "$QT_CACHE/$name.ready"
# Qt's configure reads $EMSDK/.emscripten and runs emcc from the root it names: an emsdk layout
# that Debian's emscripten does not have, so a small one points at it.
emsdk="$QT_CACHE/emsdk"
mkdir -p "$emsdk/upstream/emscripten" "$work/build"
echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$emsdk/.emscripten"
ln -sfn /usr/bin/emcc "$emsdk/upstream/emscripten/emcc"
ln -sfn /usr/share/emscripten/cmake "$emsdk/upstream/emscripten/cmake"
# Static and single-threaded, without what the game does not use. OpenGL stays on: in Qt 6.4
# widgets get a backing store in the browser only through WebGL.
(cd "$work/build" &&
    EMSDK="$emsdk" ../qtbase/configure -qt-host-path /usr -platform wasm-emscripten \
        -prefix "$prefix" -static -release -nomake examples -nomake tests \
        -no-feature-thread -no-feature-network -no-feature-sql -no-feature-printsupport \
        -no-dbus -no-feature-testlib -no-feature-concurrent -no-feature-xml \
        -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR="$(host_cmake_dir)" \
        -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake &&
    cmake --build . --parallel "$(nproc)" && cmake --install .) >"$QT_CACHE/build.log" 2>&1 || {
    tail -n 40 "$QT_CACHE/build.log" >&2
    echo "Building Qt for WebAssembly failed; the whole log is build-web-qt/build.log" >&2
    exit 1
}
rm -rf "$work"
touch "$QT_CACHE/$name.ready" # written last: the folder is whole
step_done

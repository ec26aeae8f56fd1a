#!/usr/bin/env bash
# Builds Qt for WebAssembly from Debian's own qt6-base source, of the host Qt's version, with
# Debian's emscripten, into build-web-qt/qt-<version>-wasm/, and marks it ready for
# scripts/web.sh: 17 to 24 minutes on 2 cores, once. Fetching the source needs deb-src entries in
# apt's sources; where the machine has none, it says so and adds ones for the archive the machine
# already uses (scripts/qtsource.sh).
# Usage: scripts/build-web-qt.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/qtsource.sh"

cache="$ROOT/build-web-qt"
install_packages "${WEB_PACKAGES[@]}"
# Debian's emscripten needs acorn from Debian's node packages, also under another node.
export NODE_PATH=/usr/share/nodejs

# Qt's configure reads $EMSDK/.emscripten and runs emcc from the root it names: an emsdk layout
# that Debian's emscripten does not have, so a small one points at it.
export EMSDK="$cache/emsdk"
mkdir -p "$EMSDK/upstream/emscripten"
echo "EMSCRIPTEN_ROOT = 'upstream/emscripten'" >"$EMSDK/.emscripten"
ln -sfn /usr/bin/emcc "$EMSDK/upstream/emscripten/emcc"
ln -sfn /usr/share/emscripten/cmake "$EMSDK/upstream/emscripten/cmake"

# Debian's patches are for its Linux builds: this Qt is built from the source as released, as
# the prebuilt one in the project's shared folder was. Static and single-threaded, without what
# the game does not use. OpenGL stays on: in Qt 6.4 widgets get a backing store in the browser
# only through WebGL.
build_qtbase "$cache" wasm "Qt for WebAssembly" "17 to 24" released \
    -qt-host-path /usr -platform wasm-emscripten -static -release \
    -nomake examples -nomake tests \
    -no-feature-thread -no-feature-network -no-feature-sql -no-feature-printsupport \
    -no-dbus -no-feature-testlib -no-feature-concurrent -no-feature-xml \
    -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR="$(host_cmake_dir)" \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

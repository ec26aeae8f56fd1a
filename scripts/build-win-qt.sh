#!/usr/bin/env bash
# Builds Qt for Windows (x86_64-w64-mingw32) from Debian's own qt6-base source, of the host Qt's
# version, into build-win-qt/qt-<version>-mingw64/, and marks it ready for scripts/windows.sh:
# about 22 minutes on 2 cores, once. Fetching the source needs deb-src entries in apt's sources;
# where the machine has none, it says so and adds ones for the archive the machine already uses
# (scripts/debsrc.sh).
# Usage: scripts/build-win-qt.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$ROOT/scripts/debsrc.sh"

QT_CACHE="$ROOT/build-win-qt"
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
name="qt-${version%%+*}-mingw64"
prefix="$QT_CACHE/$name"
work="$QT_CACHE/source"
mkdir -p "$QT_CACHE"

install_packages "${WIN_PACKAGES[@]}"

step "Fetching Debian's qt6-base $version source"
fetch_qtbase_source "$version" "$work" "$QT_CACHE/source.log"
step_done

step "Building Qt for Windows into build-win-qt/$name (about 22 minutes on 2 cores; log: build-win-qt/build.log)"
rm -rf "$prefix" "$QT_CACHE/$name.ready"
mkdir -p "$work/build"
(cd "$work/build" &&
    ../qtbase/configure -prefix "$prefix" -release -shared -xplatform win32-g++ \
        -qt-host-path /usr -nomake examples -nomake tests -no-pkg-config -no-icu -no-zstd \
        -no-dbus -no-opengl -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-harfbuzz \
        -no-freetype -qt-doubleconversion \
        -no-feature-network -no-feature-sql -no-feature-printsupport \
        -no-feature-concurrent -no-feature-xml \
        -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
        -no-feature-vulkan -no-feature-androiddeployqt -no-feature-windeployqt \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR="$(host_cmake_dir)" &&
    cmake --build . --parallel "$(nproc)" && cmake --install .) >"$QT_CACHE/build.log" 2>&1 || {
    tail -n 40 "$QT_CACHE/build.log" >&2
    echo "Building Qt for Windows failed; the whole log is build-win-qt/build.log" >&2
    exit 1
}
rm -rf "$work"
touch "$QT_CACHE/$name.ready" # written last: the folder is whole
step_done

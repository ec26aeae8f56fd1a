#!/usr/bin/env bash
# Builds Qt for Windows (x86_64-w64-mingw32) from Debian's own qt6-base source, of the host Qt's
# version, into build-win-qt/qt-<version>-mingw64/, and marks it ready for scripts/windows.sh:
# 22 to 50 minutes on 2 cores, once. Fetching the source needs deb-src entries in apt's sources;
# where the machine has none, it says so and adds ones for the archive the machine already uses
# (scripts/qtsource.sh).
# Usage: scripts/build-win-qt.sh
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# shellcheck source=qtsource.sh
source "$ROOT/scripts/qtsource.sh"
report_failures

install_packages "${WIN_PACKAGES[@]}"

# Shared DLLs, as the program ships them, without what the game does not use.
build_qtbase "$ROOT/build-win-qt" mingw64 "Qt for Windows" "$WIN_QT_BUILD_TIME" \
    -release -shared -xplatform win32-g++ \
    -qt-host-path /usr -nomake examples -nomake tests -no-pkg-config -no-icu -no-zstd \
    -no-dbus -no-opengl -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-harfbuzz \
    -no-freetype -qt-doubleconversion \
    -no-feature-network -no-feature-sql -no-feature-printsupport \
    -no-feature-concurrent -no-feature-xml \
    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
    -no-feature-vulkan -no-feature-androiddeployqt -no-feature-windeployqt \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"

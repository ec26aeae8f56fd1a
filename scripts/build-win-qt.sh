#!/usr/bin/env bash
# Builds Qt for Windows (x86_64-w64-mingw32) from Debian's own qt6-base source, of the host Qt's
# version, into build-win-qt/qt-<version>-mingw64/, and marks it ready for scripts/windows.sh:
# about 22 minutes on 2 cores, once. Fetching the source needs deb-src entries in apt's sources;
# where the machine has none, it says so and adds ones for the archive the machine already uses,
# in /etc/apt/sources.list.d/kuromine-deb-src.sources (or .list).
# Usage: scripts/build-win-qt.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

QT_CACHE="$ROOT/build-win-qt"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# The deb-src entries matching the machine's own deb entries, in the file's own format.
deb_src_entries() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # deb822: each stanza of type deb again as deb-src (comments dropped).
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 out = ""; src = 0
                 for (i = 1; i <= NF; i++) {
                     if ($i ~ /^#/) continue
                     if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/ &&
                         $i !~ /deb-src/) {
                         $i = "Types: deb-src"; src = 1
                     }
                     out = out $i "\n"
                 }
                 if (src) printf "%s\n", out
             }' "$file"
    done
}
deb_src_lines() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file"
    done
}

# enable_deb_src: adds the entries where there are none, saying what and where, then refreshes
# the package lists.
enable_deb_src() {
    if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
            /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local entries file
        entries=$(deb_src_entries)
        file=/etc/apt/sources.list.d/kuromine-deb-src.sources
        if [ -z "$entries" ]; then
            entries=$(deb_src_lines)
            file=/etc/apt/sources.list.d/kuromine-deb-src.list
        fi
        [ -n "$entries" ] || { echo "No deb entries in apt's sources to add deb-src ones for." >&2; exit 1; }
        echo "   apt has no source entries; adding these to $file (remove it to undo):"
        sed 's/^/     /' <<<"$entries"
        "${sudo[@]}" tee "$file" <<<"$entries" >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
name="qt-${version%%+*}-mingw64"
prefix="$QT_CACHE/$name"
work="$QT_CACHE/source"
mkdir -p "$QT_CACHE"

install_packages "${WIN_PACKAGES[@]}"

step "Fetching Debian's qt6-base $version source"
enable_deb_src
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && apt-get source --download-only "qt6-base=$version" &&
    dpkg-source -x ./*.dsc qtbase) >"$QT_CACHE/source.log" 2>&1 || {
    cat "$QT_CACHE/source.log" >&2
    echo "Fetching Debian's qt6-base $version failed." >&2
    exit 1
}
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

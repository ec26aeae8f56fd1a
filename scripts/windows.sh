#!/usr/bin/env bash
# Cross-builds the Windows program (x86_64-w64-mingw32) into build-win/, runs its tests under
# Wine on a private Xvfb, and packs kuromine-<version>-win64.zip; then builds the program again
# to keep the score per user (build-win-msi/), packs it into the installer
# kuromine-<version>-win64.msi and tests that under Wine. Prints how long each step took.
#
# Qt for Windows comes from, in this order:
#   KUROMINE_WIN_QT   a folder holding it (lib/cmake/Qt6), or a .tar.xz of one, unpacked once
#                     into build-win-qt/
#   build-win-qt/     a Qt built by an earlier run of this script
#   Debian's source   qt6-base of the host Qt's version (apt-get source, after adding deb-src
#                     entries for the machine's own archive), built into build-win-qt/: about
#                     22 minutes on 2 cores, once
# Usage: [KUROMINE_WIN_QT=<folder or .tar.xz>] scripts/windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

WIN_BUILD_DIR="$ROOT/build-win"
MSI_BUILD_DIR="$ROOT/build-win-msi"
QT_CACHE="$ROOT/build-win-qt"

# The cross compiler, the host Qt's tools (moc, uic, rcc), Wine with a private X server, and
# what the tests use: keys and the clipboard, screenshots, a Japanese locale, the ZIP's reader.
WIN_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools
    wine wine64 xvfb x11-utils xdotool xclip python3 imagemagick locales unzip
    fonts-ipafont-gothic fonts-motoya-l-maruberi
)
# The installer: wixl builds it, msitools writes its texts and reads it back, icoutils reads the
# icons (the program's and the installed shortcut's).
INSTALLER_PACKAGES=(wixl msitools icoutils)

step_begun=0
step() {
    step_begun=$SECONDS
    echo "== $*"
}
step_done() { echo "   ($((SECONDS - step_begun)) s)"; }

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

# Adds them once, then refreshes the package lists.
enable_deb_src() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
            /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local entries
        entries=$(deb_src_entries)
        if [ -n "$entries" ]; then
            "${sudo[@]}" tee /etc/apt/sources.list.d/kuromine-deb-src.sources \
                <<<"$entries" >/dev/null
        else
            deb_src_lines |
                "${sudo[@]}" tee /etc/apt/sources.list.d/kuromine-deb-src.list >/dev/null
        fi
    fi
    "${sudo[@]}" apt-get update -qq
}

# Builds Debian's qt6-base (the host Qt's version) for Windows into $QT_CACHE/<name>.
build_qt_from_source() {
    local version name prefix work
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    name="qt-${version%%+*}-mingw64"
    prefix="$QT_CACHE/$name"
    work="$QT_CACHE/source"
    # Only the folder's name goes to stdout, for find_qt's caller.
    install_packages dpkg-dev >&2
    enable_deb_src >&2
    echo "   building Qt for Windows from Debian's qt6-base $version, once (about 22 minutes" \
        "on 2 cores); the log is $QT_CACHE/build.log" >&2
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --download-only "qt6-base=$version" &&
        dpkg-source -x ./*.dsc qtbase) >"$QT_CACHE/source.log" 2>&1 || {
        cat "$QT_CACHE/source.log" >&2
        echo "Fetching Debian's qt6-base $version failed." >&2
        exit 1
    }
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
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
        cmake --build . --parallel "$(nproc)" && cmake --install .) >"$QT_CACHE/build.log" 2>&1 || {
        tail -n 40 "$QT_CACHE/build.log" >&2
        echo "Building Qt for Windows failed; the log is $QT_CACHE/build.log" >&2
        exit 1
    }
    rm -rf "$work"
    echo "$name" >"$QT_CACHE/built.folder"
    echo "$prefix"
}

# The folder of Qt for Windows to build against.
find_qt() {
    local given=${KUROMINE_WIN_QT:-}
    if [ -n "$given" ] && [ -d "$given" ]; then
        echo "$given"
        return
    fi
    if [ -n "$given" ]; then
        [ -f "$given" ] || { echo "KUROMINE_WIN_QT: no such file or folder: $given" >&2; exit 1; }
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

# The installer: the program built again to keep the score per user (the tests ran on the
# portable build; this one differs only in where the score goes), packed by wixl with the ZIP's
# other files, then installed, played and uninstalled under Wine.
installer() {
    local version msi
    step "configure and build $MSI_BUILD_DIR (the score per user) and the installer"
    BUILD_TYPE=Release BUILD_TARGETS=msi build_tree "$MSI_BUILD_DIR" "${WIN_CMAKE_OPTIONS[@]}" \
        -DKUROMINE_SCORE_PER_USER=ON -DBUILD_TESTING=OFF
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$MSI_BUILD_DIR/CMakeCache.txt")
    msi="$MSI_BUILD_DIR/package/kuromine-$version-win64.msi"
    ls "$msi"
    step_done

    step "the installer under Wine"
    "$ROOT/tests/wine-installer.sh" "$msi" "$WIN_BUILD_DIR/package/kuromine-$version-win64.zip" \
        "$version" "$MSI_BUILD_DIR/wine"
    step_done
}

begun=$SECONDS
install_packages "${WIN_PACKAGES[@]}" "${INSTALLER_PACKAGES[@]}"

step "Qt for Windows"
QT=$(find_qt)
[ -f "$QT/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "no Qt 6 in $QT" >&2; exit 1; }
echo "   $QT"
step_done

step "configure and build $WIN_BUILD_DIR"
WIN_CMAKE_OPTIONS=(-G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
    -DCMAKE_PREFIX_PATH="$QT" -DCMAKE_FIND_ROOT_PATH="$QT"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
BUILD_TYPE=Release build_tree "$WIN_BUILD_DIR" "${WIN_CMAKE_OPTIONS[@]}"
step_done

step "tests under Wine"
ctest --test-dir "$WIN_BUILD_DIR" --output-on-failure --parallel 2
step_done

step "package"
cpack --config "$WIN_BUILD_DIR/CPackConfig.cmake" -B "$WIN_BUILD_DIR/package" >/dev/null
ls "$WIN_BUILD_DIR/package/"*.zip
step_done

installer
echo "Windows build, tests and packages in $((SECONDS - begun)) s"

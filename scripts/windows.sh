#!/usr/bin/env bash
# Cross-builds the Windows program (x86_64-w64-mingw32) into build-win/, runs its tests under
# Wine on a private Xvfb, and packs kuromine-<version>-win64.zip; then builds the program again
# to keep the score per user (build-win-msi/), packs it into the installer
# kuromine-<version>-win64.msi and tests that under Wine. Prints how long each step took.
#
# Qt for Windows comes from, in this order:
#   KUROMINE_WIN_QT   a folder holding it (lib/cmake/Qt6), or a .tar.xz of one, unpacked once
#                     into build-win-qt/
#   build-win-qt/     a Qt already there, however it came: unpacked from an archive or built
#   Debian's source   scripts/build-win-qt.sh builds qt6-base of the host Qt's version into
#                     build-win-qt/: 22 to 50 minutes on 2 cores, once
# The builds are CMake's presets windows and windows-msi (CMakePresets.json), which find that Qt
# through KUROMINE_WIN_QT_DIR.
# Usage: [KUROMINE_WIN_QT=<folder or .tar.xz>] scripts/windows.sh
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# shellcheck source=qtcache.sh
source "$ROOT/scripts/qtcache.sh"
report_failures

WIN_BUILD_DIR="$ROOT/build-win"
MSI_BUILD_DIR="$ROOT/build-win-msi"

# installer: the program built again to keep the score per user (the tests ran on the portable
# build; this one differs only in where the score goes), packed by wixl with the ZIP's other
# files, then installed, played and uninstalled under Wine.
installer() {
    local version msi
    step "Configuring and building the program again, the score per user, and the installer," \
        "in build-win-msi/ (preset windows-msi)"
    workflow windows-msi
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$MSI_BUILD_DIR/CMakeCache.txt")
    msi="$MSI_BUILD_DIR/package/kuromine-$version-win64.msi"
    echo "   Windows installer: ${msi#"$ROOT"/} ($(du -h "$msi" | cut -f1))"
    step_done

    step "The installer under Wine"
    "$ROOT/tests/wine-installer.sh" "$msi" "$WIN_BUILD_DIR/package/kuromine-$version-win64.zip" \
        "$version" "$MSI_BUILD_DIR/wine"
    step_done
}

begun=$SECONDS
install_packages "${WIN_PACKAGES[@]}" "${INSTALLER_PACKAGES[@]}"

use_qt "Qt for Windows" KUROMINE_WIN_QT "$ROOT/build-win-qt" "$ROOT/scripts/build-win-qt.sh"

export KUROMINE_WIN_QT_DIR=$QT

step "Configuring and building the Windows program in build-win/, its tests under Wine, its ZIP" \
    "(preset windows)"
workflow windows
for zip in "$WIN_BUILD_DIR"/package/*.zip; do
    echo "   Windows package: ${zip#"$ROOT"/} ($(du -h "$zip" | cut -f1))"
done
step_done

installer
echo "Windows build, tests and packages in $(duration $((SECONDS - begun)))"

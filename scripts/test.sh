#!/usr/bin/env bash
# The whole test suite, in phases, each under a numbered heading with its time. First it says
# what it will do and change: the Debian packages it installs (those missing), whether it builds
# Qt for Windows from source and the deb-src entries that needs, about how long each phase takes
# and all of them, the disk space it takes and what it downloads besides apt (npm). Then: installs the packages; checks the C++ layout (clang-format) and the scripts
# (shellcheck); builds and tests build/ and, under the sanitizers, build-asan/ (CMake's workflow
# presets native and asan); fuzzes each target for FUZZ_SECONDS (default 30; scripts/fuzz.sh);
# checks the licences and builds and tests the Debian package (scripts/debian.sh); builds and
# tests the Windows program and installer under Wine (scripts/windows.sh; Qt for Windows from
# KUROMINE_WIN_QT, from build-win-qt/, or built once); and builds and tests the page for the
# browser (scripts/web.sh).
# Ends with one line of what ran; at the first failure, says what failed and in which phase.
# KUROMINE_TEST_TIME_SCALE (default 1) multiplies every time limit of the tests that drive a real
# program (windows, X, Wine, AT-SPI, Chromium): they wait for what they expect to see, so a limit
# only counts when something fails; on a machine slower than the limits allow, set it to 2 or 3.
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# shellcheck source=qtcache.sh
source "$ROOT/scripts/qtcache.sh"
# shellcheck source=qtsource.sh
source "$ROOT/scripts/qtsource.sh"
report_failures

begun=$SECONDS
summary=()
fuzz_seconds=${FUZZ_SECONDS:-30}
# Checked before anything runs, rather than by fuzz.sh after the builds.
if [[ ! $fuzz_seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "FUZZ_SECONDS is seconds per fuzz target, at least 1; not '$fuzz_seconds'." >&2
    exit 2
fi
all_packages=("${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
              "${DEBIAN_PACKAGES[@]}" "${WIN_PACKAGES[@]}" "${INSTALLER_PACKAGES[@]}"
              "${WEB_PACKAGES[@]}")
mapfile -t missing < <(missing_packages "${all_packages[@]}")
build_qt=0
qt_at_hand KUROMINE_WIN_QT "$ROOT/build-win-qt" || build_qt=1

# The phases: a heading each, and how long it takes from scratch on 2 cores in minutes, least
# and most (measured 2026-12 in new Debian 12 roots and clean clones, from an idle machine to
# one running two other builds).
headings=() costs=()
least=0 most=0
phase_plan() {
    headings+=("$1")
    least=$((least + $2)) most=$((most + $3))
    if [ "$3" -eq 0 ]; then
        costs+=("under 1 min${4:+, $4}")
    elif [ "$2" -eq "$3" ]; then
        costs+=("about $2 min${4:+, $4}")
    else
        costs+=("$2 to $3 min${4:+, $4}")
    fi
}
[ ${#missing[@]} -gt 0 ] && phase_plan "Installing the Debian packages" 2 6 "from nothing"
phase_plan "The C++ layout and the scripts (clang-format, shellcheck)" 0 0
phase_plan "The game and its tests in build/" 2 5
phase_plan "The game and its tests under the sanitizers in build-asan/ (clang)" 3 8
fuzz_minutes=$((fuzz_seconds / 30 + 1))
phase_plan "Fuzzing, $fuzz_seconds s per target, in build-fuzz/" "$fuzz_minutes" "$fuzz_minutes"
phase_plan "The licences and the Debian package" 2 2
if [ "$build_qt" -eq 1 ]; then
    phase_plan "The Windows program, its tests under Wine, its ZIP and installer" \
        $((6 + WIN_QT_BUILD_MIN)) $((11 + WIN_QT_BUILD_MAX)) \
        "of which $WIN_QT_BUILD_MIN to $WIN_QT_BUILD_MAX building Qt for Windows first"
else
    phase_plan "The Windows program, its tests under Wine, its ZIP and installer" 6 11
fi
phase_plan "The page: checks, build, ZIP, Node, Chromium, Firefox ESR, WebKitGTK" 3 6

# What it takes on disk, in MB (2026-12): the build folders as a whole run leaves them (build/
# 832, build-asan/ 790, build-win/ 733 with its Wine prefix, the others under 100 together);
# Qt for Windows built from source, at its peak (its source and build are removed after; the
# rest of the 8.9 GB a run from nothing grew a new root by) or the prebuilt archive unpacked
# (74); npm's download (its cache's content) and web/node_modules/; and the Debian packages
# from nothing (their installed size, as dpkg gives it, with what they pull in).
build_folders_mb=2500
qt_built_mb=1500 qt_unpacked_mb=80
npm_download_mb=34 npm_installed_mb=40
packages_mb_from_nothing=4800
phase_count=${#headings[@]}
phase_number=0

# phase: the next phase's heading, "== 3 of 8: ...".
phase() {
    phase_number=$((phase_number + 1))
    PHASE_BEGUN=$SECONDS
    echo
    echo "== $phase_number of $phase_count: ${headings[phase_number - 1]}"
}
phase_done() {
    echo "   phase $phase_number of $phase_count done in $(duration $((SECONDS - PHASE_BEGUN)))"
}

# At the first failure, after its own report: which phase stopped.
stopped() {
    [ "$phase_number" -gt 0 ] || return 0
    echo "Stopped in phase $phase_number of $phase_count (${headings[phase_number - 1]})" \
        "after $(duration $((SECONDS - begun))); the output above says what failed." >&2
}
trap 'status=$?; [ "$status" -eq 0 ] || stopped' EXIT

echo "== What this run does, on $(nproc) cores"
if [ ${#missing[@]} -gt 0 ]; then
    echo "   It installs ${#missing[@]} Debian packages with apt-get$( [ "$(id -u)" -ne 0 ] &&
        echo ' (through sudo)'), and what they depend on:"
    fold -s -w 92 <<<"${missing[*]}" | sed 's/^/     /'
else
    echo "   Every Debian package it needs is installed."
fi
if [ "$build_qt" -eq 1 ]; then
    echo "   No Qt for Windows is given (KUROMINE_WIN_QT) or in build-win-qt/: it builds one from"
    echo "   Debian's qt6-base source into build-win-qt/, once ($WIN_QT_BUILD_TIME)."
    plan=$(deb_src_plan)
    if [ -n "$plan" ]; then
        echo "   To fetch that source it adds deb-src entries to apt, in $(head -n 1 <<<"$plan"):"
        tail -n +2 <<<"$plan" | sed 's/^/     /'
    fi
else
    echo "   Qt for Windows: ${KUROMINE_WIN_QT:-$(ready_qt "$ROOT/build-win-qt")}"
fi
echo "   The phases, and about how long each takes on 2 cores:"
for ((i = 0; i < phase_count; i++)); do
    printf '   %2d  %-72s %s\n' $((i + 1)) "${headings[i]}" "${costs[i]}"
done
echo "   In all: $least to $most min from scratch (less where builds are there already)."

# The disk it takes: the packages apt will install (apt's own figure when its lists are there,
# else what they took from nothing), the build folders, Qt for Windows, the page's checkers.
disk=() disk_mb=0
if [ ${#missing[@]} -gt 0 ]; then
    packages_mb=$(install_size "${missing[@]}")
    if [ -n "$packages_mb" ]; then
        disk+=("$packages_mb MB of Debian packages (apt's figure)")
    else
        packages_mb=$packages_mb_from_nothing
        disk+=("about $packages_mb MB of Debian packages (from nothing)")
    fi
    disk_mb=$((disk_mb + packages_mb))
fi
disk+=("about $build_folders_mb MB of build folders (build*/ here; build/ and build-asan/ about 800 MB each)")
disk_mb=$((disk_mb + build_folders_mb))
if [ "$build_qt" -eq 1 ]; then
    disk+=("about $qt_built_mb MB building Qt for Windows in build-win-qt/")
    disk_mb=$((disk_mb + qt_built_mb))
elif [ -n "${KUROMINE_WIN_QT:-}" ] && [ -f "$KUROMINE_WIN_QT" ] &&
    [ -z "$(ready_qt "$ROOT/build-win-qt")" ]; then
    disk+=("about $qt_unpacked_mb MB unpacking Qt for Windows into build-win-qt/")
    disk_mb=$((disk_mb + qt_unpacked_mb))
fi
npm_fetch=0
cmp -s "$ROOT/web/package-lock.json" "$ROOT/web/node_modules/.installed-lock.json" || npm_fetch=1
if [ "$npm_fetch" -eq 1 ]; then
    disk+=("$npm_installed_mb MB of the page's checkers in web/node_modules/")
    disk_mb=$((disk_mb + npm_installed_mb))
fi
echo "   Disk: about $(awk -v mb="$disk_mb" 'BEGIN { printf "%.1f", mb / 1024 }') GB at most:"
printf '     %s\n' "${disk[@]}"
if [ "$npm_fetch" -eq 1 ]; then
    echo "   Downloads besides apt's: npm fetches the page's checkers (web/package-lock.json:"
    echo "     TypeScript, ESLint, axe-core and what they need), about $npm_download_mb MB."
else
    echo "   Downloads besides apt's: none (the page's checkers from npm are installed already)."
fi

if [ ${#missing[@]} -gt 0 ]; then
    phase
    install_packages "${missing[@]}"
    phase_done
fi

phase
check_format
check_shell
summary+=("layout and shell")
phase_done

phase
workflow native
summary+=("$WORKFLOW_TESTS tests")
phase_done

phase
workflow asan
summary+=("$WORKFLOW_TESTS under sanitizers")
phase_done

phase
"$ROOT/scripts/fuzz.sh" "$fuzz_seconds"
summary+=("fuzzing")
phase_done

phase
"$ROOT/scripts/debian.sh"
summary+=("Debian package")
phase_done

phase
"$ROOT/scripts/windows.sh"
summary+=("Windows")
phase_done

phase
"$ROOT/scripts/web.sh"
summary+=("browser")
phase_done

joined=$(printf '%s, ' "${summary[@]}")
echo
echo "All passed in $(duration $((SECONDS - begun))): ${joined%, }."

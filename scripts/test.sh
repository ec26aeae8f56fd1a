#!/usr/bin/env bash
# The whole test suite, in phases, each under a numbered heading with its time. First it says
# what it will do and change: the Debian packages it installs (those missing), whether it builds
# Qt for Windows from source and the deb-src entries that needs, and about how long each phase
# takes. Then: installs the packages; checks the C++ layout (clang-format) and the scripts
# (shellcheck); builds and tests build/ and, under the sanitizers, build-asan/ (CMake's workflow
# presets native and asan); fuzzes each target for FUZZ_SECONDS (default 30; scripts/fuzz.sh);
# checks the licences and builds and tests the Debian package (scripts/debian.sh); builds and
# tests the Windows program and installer under Wine (scripts/windows.sh; Qt for Windows from
# KUROMINE_WIN_QT, from build-win-qt/, or built once); and builds and tests the page for the
# browser (scripts/web.sh).
# Ends with one line of what ran; at the first failure, says what failed and in which phase.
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

# The phases: a heading each, and how long it takes from scratch on 2 cores (measured 2026-12 in
# new Debian 12 roots and clean clones, from an idle machine to one running two other builds).
headings=() costs=()
phase_plan() { headings+=("$1"); costs+=("$2"); }
[ ${#missing[@]} -gt 0 ] && phase_plan "Installing the Debian packages" "2 to 6 min from nothing"
phase_plan "The C++ layout and the scripts (clang-format, shellcheck)" "under 30 s"
phase_plan "The game and its tests in build/" "2 to 5 min"
phase_plan "The game and its tests under the sanitizers in build-asan/ (clang)" "3 to 8 min"
phase_plan "Fuzzing, $fuzz_seconds s per target, in build-fuzz/" "about $((fuzz_seconds / 30 + 1)) min"
phase_plan "The licences and the Debian package" "about 2 min"
windows_cost="6 to 11 min"
[ "$build_qt" -eq 1 ] && windows_cost+=", and first $WIN_QT_BUILD_TIME to build Qt for Windows"
phase_plan "The Windows program, its tests under Wine, its ZIP and installer" "$windows_cost"
phase_plan "The page for the browser: checks, build, ZIP, Node, Chromium, Firefox, WebKitGTK" \
    "3 to 6 min"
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

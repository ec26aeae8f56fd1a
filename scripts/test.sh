#!/usr/bin/env bash
# Installs every Debian package the run needs (those missing), then, each under a heading with
# its time: checks the sources' layout; builds into build/ and runs the whole test suite; builds
# it again with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into build-asan/
# and runs it there; runs each fuzz target for a bounded time (scripts/fuzz.sh; FUZZ_SECONDS per
# target, default 30); checks the licences and builds the Debian package, with lintian and its
# test (scripts/debian.sh); and builds the Windows program, tests it under Wine, packs its ZIP,
# builds the installer and tests it under Wine (scripts/windows.sh; Qt for Windows from
# KUROMINE_WIN_QT, from build-win-qt/, or built once); and checks and builds the page for the
# browser, packs its ZIP, tests its module from Node and plays it in headless Chromium
# (scripts/web.sh).
# Ends with one line of what ran; exits non-zero at the first failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

begun=$SECONDS
summary=()
install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}" \
    "${DEBIAN_PACKAGES[@]}" "${WIN_PACKAGES[@]}" "${INSTALLER_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}"
install_npm

# run_tests <build dir> <what>: the suite of a build, counted into the summary.
run_tests() {
    local dir=$1 what=$2 log count
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" | tee "$log"
    count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
    rm -f "$log"
    summary+=("$count $what")
}

step "Layout of the C++ sources (clang-format)"
check_format
summary+=("layout")
step_done

step "Building the game and its tests in build/"
build_tree "$BUILD_DIR"
step_done

step "Tests (build/)"
run_tests "$BUILD_DIR" "tests"
step_done

step "Building again with the sanitizers, in build-asan/ (clang)"
build_tree "$ROOT/build-asan" -DCMAKE_CXX_COMPILER=clang++ -DKUROMINE_SANITIZE=ON
step_done

step "Tests under the sanitizers (build-asan/)"
run_tests "$ROOT/build-asan" "under sanitizers"
step_done

step "Fuzzing, ${FUZZ_SECONDS:-30} s per target (build-fuzz/)"
"$ROOT/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
summary+=("fuzzing")
step_done

step "The licences and the Debian package: reuse lint, build, lintian, its test (build-deb/)"
"$ROOT/scripts/debian.sh"
summary+=("Debian package")
step_done

step "The Windows program: build, tests under Wine, ZIP, installer (build-win/, build-win-msi/)"
"$ROOT/scripts/windows.sh"
summary+=("Windows")
step_done

step "The browser version: checks, build, ZIP, tests in Node and headless Chromium (build-web/)"
"$ROOT/scripts/web.sh"
summary+=("browser")
step_done

joined=$(printf '%s, ' "${summary[@]}")
echo "All passed in $(duration $((SECONDS - begun))): ${joined%, }."

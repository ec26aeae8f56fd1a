#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds, and runs the whole test suite;
# then the same suite built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# (build-asan/), each fuzz target for a bounded time (scripts/fuzz.sh; FUZZ_SECONDS per target,
# default 30), the licences and the Debian package with lintian and its test (scripts/debian.sh),
# and the Windows build with its tests under Wine and its ZIP (scripts/windows.sh;
# Qt for Windows from KUROMINE_WIN_QT, or built once). Exits non-zero on any failure.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
check_format
build_tree "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"

build_tree "$ROOT/build-asan" -DCMAKE_CXX_COMPILER=clang++ -DKUROMINE_SANITIZE=ON
ctest --test-dir "$ROOT/build-asan" --output-on-failure --parallel "$(nproc)"

"$ROOT/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"

# The licences (reuse lint), the Debian package, lintian and the unpacked package played.
"$ROOT/scripts/debian.sh"

"$ROOT/scripts/windows.sh"

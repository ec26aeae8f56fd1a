# Sourced by run.sh, test.sh, fuzz.sh and bench/startup.sh; runs nothing itself. It sets ROOT
# and BUILD_DIR (build/), names the Debian packages each use needs (PACKAGES, TEST_PACKAGES,
# CHECK_PACKAGES), and defines install_packages, which installs those missing, and build_tree,
# which configures and builds a tree. Both print nothing when there is nothing to do.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT/build"

# What building and running the game needs.
PACKAGES=(
    build-essential cmake
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-ipafont-gothic fonts-motoya-l-maruberi
)

# What the tests need besides: a private X server, the X library for the window helper, the
# validators of the desktop entry and the AppStream metadata, a session bus with the
# accessibility registry and a Python client of it; and for reading the settings file as Windows
# does, MinGW-w64 and Wine, with the Japanese locale's sources (the test compiles ja_JP.UTF-8
# into the build folder when the system has no such locale).
TEST_PACKAGES=(
    xvfb libx11-dev
    desktop-file-utils appstream
    dbus at-spi2-core python3-pyatspi
    g++-mingw-w64-x86-64-posix wine wine64 locales
)

# The sanitizer build and the fuzz targets: clang with its runtimes (libFuzzer, ASan, UBSan),
# and llvm-symbolizer for readable reports; clang-format for the layout of the sources.
CHECK_PACKAGES=(
    clang libclang-rt-14-dev llvm clang-format
)

# The Debian package and the licences (scripts/debian.sh): the package's build tools, lintian,
# reuse, and what its test uses to play the unpacked program: a private X server, keys and the
# clipboard, screenshots, a session bus with the accessibility registry and its Python client.
DEBIAN_PACKAGES=(
    debhelper dpkg-dev lintian reuse
    xvfb xdotool xclip imagemagick dbus at-spi2-core python3-pyatspi
)

missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || printf '%s\n' "$pkg"
    done
}

# install_packages <package...>: installs those not yet installed, with sudo when not root.
install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}); run as root or install sudo." >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    local log
    log=$(mktemp)
    if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
           "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Installing packages failed." >&2
        exit 1
    fi
    rm -f "$log"
}

# check_format: the C++ sources are laid out as .clang-format says, or the differences are shown.
check_format() {
    local sources
    mapfile -t sources < <(cd "$ROOT" && find app bench fuzz game gui runtime tests tools ui \
                               -name '*.cpp' -o -name '*.h' | sort)
    if ! (cd "$ROOT" && clang-format --dry-run -Werror "${sources[@]}"); then
        echo "The sources above are not laid out as .clang-format says: clang-format -i <file>" >&2
        exit 1
    fi
}

# build_tree <dir> [cmake options...]: configures (once) and builds, quietly unless it fails.
# BUILD_TARGETS, when set, names the only targets to build.
build_tree() {
    local dir=$1
    shift
    local targets=()
    [ -n "${BUILD_TARGETS:-}" ] && read -ra targets <<<"--target $BUILD_TARGETS"
    local log
    log=$(mktemp)
    if ! { cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" &&
           cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Build failed." >&2
        exit 1
    fi
    rm -f "$log"
}

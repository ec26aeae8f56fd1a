# Sourced by the project's scripts; runs nothing itself, and leaves the shell's options to the
# script that sources it. It sets ROOT and BUILD_DIR (build/), names the Debian packages each
# part needs, and defines:
#   install_packages <package...>   installs those missing (with sudo when not root), saying
#                                   which; prints nothing when none is
#   install_npm                     Debian's npm, where there is no npm on PATH at all
#   step <heading> / step_done      a heading, then the time since it
#   build_tree <dir> [options...]   configures (once) and builds, with the build's progress
#   host_cmake_dir                  where the host's CMake packages are (the host Qt's tools)

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT/build"

# Building and running the game.
PACKAGES=(
    build-essential cmake
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-ipafont-gothic fonts-motoya-l-maruberi
)

# Playing without a display, on a virtual one: xvfb-run needs xauth besides.
HEADLESS_PACKAGES=(xvfb xauth)

# The tests besides: a private X server, the X library for the window helper, the validators of
# the desktop entry and the AppStream metadata, a session bus with the accessibility registry
# and a Python client of it; and for reading the settings file as Windows does, MinGW-w64 and
# Wine, with the Japanese locale's sources (the test compiles ja_JP.UTF-8 into the build folder
# when the system has no such locale).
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

# The Windows build (scripts/windows.sh): the cross compiler, the host Qt's tools (moc, uic,
# rcc), Ninja, Wine with a private X server, and what its tests use: keys and the clipboard,
# screenshots, a Japanese locale, the ZIP's reader.
WIN_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools dpkg-dev
    wine wine64 xvfb x11-utils xdotool xclip python3 imagemagick locales unzip
    fonts-ipafont-gothic fonts-motoya-l-maruberi
)

# The Windows installer (scripts/windows.sh): wixl builds it, msitools writes its texts and
# reads it back, icoutils reads the icons (the program's and the installed shortcut's).
INSTALLER_PACKAGES=(wixl msitools icoutils)

# The Debian package and the licences (scripts/debian.sh): the package's build tools, lintian,
# reuse, and what its test uses to play the unpacked program: a private X server, keys and the
# clipboard, screenshots, a session bus with the accessibility registry and its Python client.
DEBIAN_PACKAGES=(
    debhelper dpkg-dev lintian reuse
    xvfb xdotool xclip imagemagick dbus at-spi2-core python3-pyatspi
)

# The browser build (scripts/web.sh): Debian's emscripten with acorn for its optimizer (and Node.js
# for the module's test), fontTools and brotli to cut the fonts down to WOFF2, the two fonts, the
# ZIP's tools, and for the test Chromium driven through ChromeDriver by Selenium. The page's
# checkers come from npm (install_npm).
WEB_PACKAGES=(
    cmake ninja-build emscripten node-acorn nodejs
    python3 python3-fonttools python3-brotli fonts-ipafont-gothic fonts-motoya-l-maruberi
    zip unzip chromium chromium-driver python3-selenium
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
    mapfile -t missing < <(missing_packages "$@" | sort -u)
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing Debian packages (${missing[*]}); run as root or install sudo." >&2; exit 1; }
        sudo=(sudo)
    fi
    step "Installing ${#missing[@]} missing Debian packages with apt-get${sudo:+ (through sudo)}"
    echo "   ${missing[*]}"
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
    step_done
}

# install_npm: npm, which installs the page's checkers. Node.js from elsewhere (NodeSource) brings
# its own, which Debian's package would conflict with.
install_npm() {
    command -v npm >/dev/null || install_packages npm
}

# step <heading>: prints "== heading" and starts its clock; step_done prints the time since.
step() {
    STEP_BEGUN=$SECONDS
    echo "== $*"
}
step_done() {
    echo "   done in $(duration $((SECONDS - STEP_BEGUN)))"
}

# duration <seconds>: "42 s" or "3 min 5 s".
duration() {
    local s=$1
    if [ "$s" -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# host_cmake_dir: the host's folder of CMake packages, where a cross build finds the host Qt.
host_cmake_dir() {
    echo "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
}

# check_format: the C++ sources are laid out as .clang-format says, or the differences are shown.
check_format() {
    local sources
    mapfile -t sources < <(cd "$ROOT" && find app bench fuzz game gui runtime tests tools ui web \
                               -name '*.cpp' -o -name '*.h' | sort)
    if ! (cd "$ROOT" && clang-format --dry-run -Werror "${sources[@]}"); then
        echo "The sources above are not laid out as .clang-format says: clang-format -i <file>" >&2
        exit 1
    fi
    echo "   ${#sources[@]} files laid out as .clang-format says"
}

# progress: the build's progress lines ("[ 42%] ..." from Make, "[12/96] ..." from Ninja), as a
# line that keeps changing on a terminal, or otherwise at every further tenth of the build.
progress() {
    local tty=0
    [ -t 1 ] && tty=1
    awk -v tty="$tty" '
        match($0, /^\[ *[0-9]+%\]/) { pct = substr($0, 2, RLENGTH - 3) + 0 }
        match($0, /^\[[0-9]+\/[0-9]+\]/) {
            split(substr($0, 2, RLENGTH - 2), n, "/"); pct = int(100 * n[1] / n[2])
        }
        /^\[/ {
            line = sprintf("   %3d%% %s", pct, substr($0, index($0, "]") + 2))
            if (tty) { printf "\r\033[K%s", substr(line, 1, 100); fflush() }
            else if (pct >= shown + 10 || pct == 100) { print line; fflush(); shown = pct - pct % 10 }
        }
        END { if (tty) printf "\r\033[K" }'
}

# build_tree <dir> [cmake options...]: configures (once) and builds, printing the build's progress
# and, when it fails, its whole output. BUILD_TARGETS, when set, names the only targets to build.
build_tree() {
    local dir=$1
    shift
    local targets=()
    [ -n "${BUILD_TARGETS:-}" ] && read -ra targets <<<"--target $BUILD_TARGETS"
    local log
    log=$(mktemp)
    echo "   configuring ${dir#"$ROOT"/}/ with CMake (${BUILD_TYPE:-RelWithDebInfo})"
    if ! cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" \
            >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Configuring ${dir#"$ROOT"/}/ failed." >&2
        exit 1
    fi
    echo "   building ${dir#"$ROOT"/}/ on $(nproc) cores"
    if cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" 2>&1 | tee "$log" | progress
        [ "${PIPESTATUS[0]}" -ne 0 ]; then
        cat "$log" >&2
        rm -f "$log"
        echo "Building ${dir#"$ROOT"/}/ failed." >&2
        exit 1
    fi
    rm -f "$log"
}

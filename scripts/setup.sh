# shellcheck shell=bash
# shellcheck disable=SC2034 # the names are for the scripts that source this file
# Sourced by the project's scripts; runs nothing itself but sets ROOT and BUILD_DIR (build/) and
# the build's parallelism, names the Debian packages each part needs, and defines:
#   report_failures                 an ERR trap that says what failed, where, before the
#                                   strict script stops (tools/failures.sh; every entry
#                                   script sets it)
#   missing_packages <package...>   those not installed (npm: where no npm is on PATH)
#   install_size <package...>       the MB they take installed, with what they pull in
#   install_packages <package...>   installs those missing (with sudo when not root), saying
#                                   which and showing that it moves; silent when none is
#   step <heading> / step_done      a heading, then what it was and the time since it
#   workflow <preset>               cmake --workflow --preset <preset> (CMakePresets.json),
#                                   its progress as it comes; when it fails, the failed step's
#                                   output (of a test step, the failed tests' alone) at the end
#   progress <percent step>         a build's progress lines, as they come
#   duration <seconds>              "42 s" or "3 min 5 s"
#   check_format / check_shell      the C++ layout (clang-format), the shell (shellcheck)

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../tools/failures.sh
source "$ROOT/tools/failures.sh"
BUILD_DIR="$ROOT/build"

# Builds and test runs use every core; CMake's workflows and CTest read these.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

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
# and llvm-symbolizer for readable reports. The checkers of the C++ layout and of the scripts:
# clang-format and shellcheck.
CHECK_PACKAGES=(
    clang libclang-rt-14-dev llvm clang-format shellcheck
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

# Building Qt for Windows from Debian's source (scripts/build-win-qt.sh), where none is given or
# cached: measured on 2 cores, from an idle machine to one shared with other work.
WIN_QT_BUILD_MIN=22 WIN_QT_BUILD_MAX=50
WIN_QT_BUILD_TIME="$WIN_QT_BUILD_MIN to $WIN_QT_BUILD_MAX minutes"

# The Windows installer (scripts/windows.sh): wixl builds it, msitools writes its texts and
# reads it back, icoutils reads the icons (the program's and the installed shortcut's).
INSTALLER_PACKAGES=(wixl msitools icoutils)

# The Debian package and the licences (scripts/debian.sh): the package's build tools, lintian,
# reuse, and what its test uses to play the unpacked program: a private X server, keys, a window's
# attributes (xwininfo) and the clipboard, screenshots, a session bus with the accessibility
# registry and its Python client.
DEBIAN_PACKAGES=(
    debhelper dpkg-dev lintian reuse
    xvfb xdotool x11-utils xclip imagemagick dbus at-spi2-core python3-pyatspi
)

# The browser build (scripts/web.sh): Debian's emscripten with acorn for its optimizer (and Node.js
# for the module's test), fontTools and brotli to cut the fonts down to WOFF2, the two fonts, the
# ZIP's tools, and for the test three engines driven by Selenium: Chromium through ChromeDriver,
# Firefox ESR through its own Marionette, WebKitGTK's MiniBrowser through WebKitWebDriver on a
# private X server, and Pillow to cut each window's picture from the screen's; npm, which
# installs the page's checkers.
WEB_PACKAGES=(
    cmake ninja-build emscripten node-acorn nodejs npm
    python3 python3-fonttools python3-brotli fonts-ipafont-gothic fonts-motoya-l-maruberi
    zip unzip python3-selenium python3-pil chromium chromium-driver firefox-esr webkit2gtk-driver
    xvfb
)

# missing_packages <package...>: those not installed, one per line. npm counts as installed when
# any npm is on PATH: Node.js from elsewhere (NodeSource) brings its own, which Debian's package
# would conflict with.
missing_packages() {
    local pkg
    for pkg in "$@"; do
        if [ "$pkg" = npm ] && command -v npm >/dev/null; then
            continue
        fi
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            printf '%s\n' "$pkg"
    done | sort -u
}

# install_size <package...>: how many MB those packages and what they pull in take once
# installed, as apt reckons it; nothing when apt cannot tell (its lists not fetched yet).
install_size() {
    local new
    mapfile -t new < <(apt-get -s -qq install --no-install-recommends "$@" 2>/dev/null |
        awk '/^Inst / { print $2 }')
    [ ${#new[@]} -gt 0 ] || return 0
    apt-cache show --no-all-versions "${new[@]}" 2>/dev/null |
        awk '/^Installed-Size:/ { kb += $2 } END { printf "%d\n", kb / 1024 }'
}

# install_packages <package...>: installs those not yet installed, with sudo when not root,
# showing at every further tenth of the download and of the install that it is moving.
install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing Debian packages (${missing[*]}); run as root or install sudo." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    step "Installing ${#missing[@]} missing Debian packages with apt-get${sudo:+ (through sudo)}"
    echo "   ${missing[*]}"
    local log apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get
                   -o DPkg::Lock::Timeout=600)
    log=$(mktemp)
    echo "   refreshing the package lists"
    if ! "${apt[@]}" update -qq >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Refreshing apt's package lists failed (apt-get update, above)." >&2
        exit 1
    fi
    # The status lines share apt's output: a file descriptor of their own would not pass sudo.
    if ! "${apt[@]}" -o APT::Status-Fd=1 install -y --no-install-recommends "${missing[@]}" 2>&1 |
            tee "$log" | apt_progress; then
        cat "$log" >&2
        rm -f "$log"
        echo "Installing the packages failed (apt-get install, above)." >&2
        exit 1
    fi
    rm -f "$log"
    step_done
}

# apt_progress: apt's status lines (APT::Status-Fd) among its output, as a line at every further
# tenth of the download and of the install. They come from apt as it goes, where dpkg's own
# output comes in blocks.
apt_progress() {
    local line kind percent what stage
    declare -A reported=()
    while IFS=: read -r kind _ percent what; do
        case $kind in
            dlstatus) stage=fetching ;;
            pmstatus) stage=installing ;;
            *) continue ;;
        esac
        percent=${percent%%.*}
        [[ $percent =~ ^[0-9]+$ ]] || continue
        if [ $((percent / 10)) -gt "${reported[$stage]:-0}" ]; then
            reported[$stage]=$((percent / 10))
            echo "   $stage: $percent % ($what)"
        fi
    done
}

# step <heading>: prints "== heading" and starts its clock; step_done prints the time since,
# with what was done: the heading up to its first comma or parenthesis.
step() {
    STEP_BEGUN=$SECONDS
    STEP_HEADING="$*"
    echo "== $*"
}
step_done() {
    local what=${STEP_HEADING%%,*}
    what=${what%% (*}
    echo "   $what: done in $(duration $((SECONDS - STEP_BEGUN)))"
}

# duration <seconds>: "42 s" or "3 min 5 s".
duration() {
    local s=$1
    if [ "$s" -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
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
    echo "   ${#sources[@]} C++ files laid out as .clang-format says"
}

# shell_files: the project's shell scripts, sourced files included: *.sh, and files whose first
# line names bash or sh.
shell_files() {
    (cd "$ROOT" && find .ci bench scripts tests tools -type f | sort | while IFS= read -r file; do
        case $file in
            *.sh) echo "$file" ;;
            *) head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh$' && echo "$file" ;;
        esac
    done) || true
}

# check_shell: shellcheck finds nothing in the scripts (a finding that is meant carries a
# directive saying why). Sourced files are followed from the folder of the file that sources them.
check_shell() {
    local files
    mapfile -t files < <(shell_files)
    if ! (cd "$ROOT" && shellcheck -x -P SCRIPTDIR "${files[@]}"); then
        echo "shellcheck found the above in the scripts: fix them, or add a directive saying why" >&2
        exit 1
    fi
    echo "   ${#files[@]} shell scripts pass shellcheck $(shellcheck --version | sed -n 's/^version: //p')"
}

# progress <percent step>: a build's progress lines ("[ 42%] ..." from Make, "[12/96] ..." from
# Ninja), read as they come: on a terminal as one line that keeps changing, otherwise a line at
# every further <percent step> of the build. Other lines pass only when they are about tests or
# packages, or head a workflow's step.
progress() {
    local every=${1:-10} tty=0 line pct=0 shown=0 text
    [ -t 1 ] && tty=1
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*) ]]; then
            pct=${BASH_REMATCH[1]}
            text=${BASH_REMATCH[2]}
        elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*) ]]; then
            pct=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
            text=${BASH_REMATCH[3]}
        else
            if [[ $line =~ ^\ *[0-9]+/[0-9]+\ Test\ +# ]] || [[ $line == *"tests passed"* ]]; then
                text=$line
            elif [[ $line == "Executing workflow step "* ]]; then
                text=${line#Executing workflow step }
            elif [[ $line == "CPack: - package"* ]]; then
                text=${line#CPack: - }
            else
                continue
            fi
            [ "$tty" -eq 1 ] && printf '\r\033[K'
            echo "   ${text//\"/}"
            continue
        fi
        printf -v line '   %3d%% %s' "$pct" "$text"
        if [ "$tty" -eq 1 ]; then
            printf '\r\033[K%s' "${line:0:100}"
        elif [ "$pct" -ge $((shown + every)) ] || { [ "$pct" -eq 100 ] && [ "$shown" -lt 100 ]; }; then
            echo "$line"
            shown=$((pct - pct % every))
        fi
    done
    [ "$tty" -eq 1 ] && printf '\r\033[K'
    return 0
}

# workflow <preset>: cmake --workflow --preset <preset>, its progress as it comes; when a step
# fails, that step's output. Of a test step, whose lines were shown as they came, only the output
# of each test that failed and CTest's list of them: the failure is told once, at the end. Sets
# WORKFLOW_TESTS to the number of tests that passed.
workflow() {
    local preset=$1 log
    log=$(mktemp)
    if cmake --workflow --preset "$preset" 2>&1 | tee "$log" | progress 10
        [ "${PIPESTATUS[0]}" -ne 0 ]; then
        awk '/^Executing workflow step / { n = NR; testing = / test preset / } { line[NR] = $0 }
             END {
                 for (i = n; i <= NR; i++) {
                     if (!testing) { print line[i]; continue }
                     # A test line starts a block, shown when the test did not pass.
                     if (line[i] ~ /^ *[0-9]+\/[0-9]+ Test +#/) shown = line[i] !~ / Passed /
                     else if (line[i] ~ /^ +Start +[0-9]+: /) continue
                     else if (line[i] ~ /tests passed, [0-9]+ tests failed/) shown = 0
                     else if (line[i] ~ /^The following tests FAILED:/) shown = 1
                     if (shown) print line[i]
                 }
             }' "$log" >&2
        rm -f "$log"
        echo "cmake --workflow --preset $preset failed, in the step above." >&2
        exit 1
    fi
    WORKFLOW_TESTS=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
    rm -f "$log"
}

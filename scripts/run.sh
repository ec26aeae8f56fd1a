#!/usr/bin/env bash
# Installs the Debian packages the game needs (those missing), builds it into build/, and starts
# it. Without a display it says how to play on a virtual one.
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
report_failures

headless=0
[ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && headless=1
if [ "$headless" -eq 1 ]; then
    install_packages "${PACKAGES[@]}" "${HEADLESS_PACKAGES[@]}"
else
    install_packages "${PACKAGES[@]}"
fi

step "Building the game into build/ (CMake's preset native, the game alone)"
workflow game
step_done
echo "The game is build/kuromine; it keeps its high score beside itself, in build/kuromine.ini."

if [ "$headless" -eq 1 ]; then
    echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game's window"
    echo "cannot open. To play on a virtual display: xvfb-run -a ./scripts/run.sh"
    exit 0
fi
step "Starting the game; this script ends when its window is closed"
exec "$BUILD_DIR/kuromine"

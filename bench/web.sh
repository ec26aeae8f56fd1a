#!/usr/bin/env bash
# The browser build's benchmark (not part of the tests): builds the empty-window floor
# (bench/floor.html) in build-web/, linked as the game is, then prints what each page loads, raw
# and gzip-compressed, and its time from opening to the first frame in headless Chromium
# (bench/webpage.py). Run scripts/web.sh first.
# Usage: bench/web.sh            RUNS=10 bench/web.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"

web_build="$ROOT/build-web"
[ -f "$web_build/CMakeCache.txt" ] || { echo "No build-web/ yet: run scripts/web.sh first" >&2; exit 1; }
install_packages "${WEB_PACKAGES[@]}"
export NODE_PATH=/usr/share/nodejs

step "The game and the empty-window floor, linked alike (minutes, the first time)"
BUILD_TARGETS="kuromine floor" BUILD_TYPE=Release build_tree "$web_build" -DKUROMINE_BENCH=ON
step_done

step "Each page opened ${RUNS:-5} times in headless Chromium"
/usr/bin/python3 "$ROOT/bench/webpage.py" "$web_build" "${RUNS:-5}"
step_done

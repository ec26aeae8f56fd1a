#!/usr/bin/env bash
# The page's benchmark (not part of the tests): what a first visit loads, raw and gzip, file by
# file; the time from opening the page to its window drawn with its fonts, beside an empty page
# served the same way (bench/webpage.py); and Lighthouse's scores under its mobile preset.
# Lighthouse comes from npm at 12.2.3, installed once into build-web/lighthouse/ (the later
# versions need a newer Node.js than Debian's). Run scripts/web.sh first.
# Usage: bench/web.sh            RUNS=15 bench/web.sh
set -euo pipefail
# shellcheck source=../scripts/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
report_failures

sites=("$ROOT"/build-web/unpacked/kuromine-*-web) # the pattern itself when there is none
site=${sites[0]}
[ -d "$site" ] || { echo "No page in build-web/ yet: run scripts/web.sh first" >&2; exit 1; }
install_packages "${WEB_PACKAGES[@]}"

tools="$ROOT/build-web/lighthouse"
step "Lighthouse 12.2.3 from npm, in ${tools#"$ROOT"/}/"
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
    mkdir -p "$tools"
    (cd "$tools" && npm install --no-audit --no-fund --no-save lighthouse@12.2.3 >install.log 2>&1) ||
        { cat "$tools/install.log" >&2; echo "Installing Lighthouse failed." >&2; exit 1; }
fi
step_done

step "Each page opened ${RUNS:-7} times in headless Chromium, then Lighthouse three times"
/usr/bin/python3 "$ROOT/bench/webpage.py" "$site" "$tools/node_modules/.bin/lighthouse" "${RUNS:-7}"
step_done

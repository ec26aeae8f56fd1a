#!/usr/bin/env bash
# The browser version: checks the page's modules (TypeScript's checker over their JSDoc, ESLint),
# builds the page with Debian's emscripten into build-web/ (the rules as a WebAssembly module, the
# windows written from the .ui layouts, the fonts cut down), packs its files as
# kuromine-<version>-web.zip, calls the module's C interface from Node, and plays the unpacked
# ZIP from a server on 127.0.0.1 in three engines (tests/web_play.py, with the table of player
# cases that the desktop runs too): headless Chromium, headless Firefox ESR, and WebKitGTK's
# MiniBrowser on a private Xvfb. About four minutes; prints how long each step took.
# Usage: scripts/web.sh
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
report_failures

WEB_BUILD_DIR="$ROOT/build-web"
SITE="$WEB_BUILD_DIR/unpacked"
TOOLS="$ROOT/web/node_modules"

begun=$SECONDS
install_packages "${WEB_PACKAGES[@]}"

# The checkers at the versions web/package-lock.json pins, installed again only when it changes.
step "The page's checkers from npm (web/package-lock.json)"
if cmp -s "$ROOT/web/package-lock.json" "$TOOLS/.installed-lock.json"; then
    echo "   as installed"
else
    log=$(mktemp)
    if ! (cd "$ROOT/web" && npm ci --no-audit --no-fund) >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "Installing the page's checkers with npm failed." >&2
        exit 1
    fi
    rm -f "$log"
    cp "$ROOT/web/package-lock.json" "$TOOLS/.installed-lock.json"
    echo "   $(cd "$ROOT/web" && node -p "Object.entries(require('./package.json').devDependencies).map(([n, v]) => n + ' ' + v).join(', ')")"
fi
step_done

step "Type-checking (TypeScript over JSDoc, strict) and linting (ESLint) the page's modules"
# The C interface's enums first, as the build writes them: a name the page uses that core.h no
# longer has fails here.
/usr/bin/python3 "$ROOT/web/generate/make-enums.py" "$ROOT/web/core/core.h" \
    "$WEB_BUILD_DIR/web/page-generated"
(cd "$ROOT/web" && "$TOOLS/.bin/tsc" -p tsconfig.json && "$TOOLS/.bin/tsc" -p tsconfig.sw.json &&
    "$TOOLS/.bin/eslint" --max-warnings 0 .) ||
    { echo "The page's modules above do not pass the checker or the linter." >&2; exit 1; }
modules=("$ROOT"/web/page/*.js)
echo "   ${#modules[@]} files checked"
step_done

step "Configuring and building the page in build-web/ with emscripten, and packing its ZIP" \
    "(preset web)"
rm -rf "$WEB_BUILD_DIR/package"
workflow web
step_done

step "The ZIP's files"
zip=$(ls "$WEB_BUILD_DIR/package/"*-web.zip)
rm -rf "$SITE" && mkdir -p "$SITE"
unzip -q "$zip" -d "$SITE"
SITE="$SITE/$(basename "$zip" .zip)"
# Every file the page loads (its service worker lists them), and the licences of what it carries.
mapfile -t loaded < <(sed -n 's/^const FILES = \[\(.*\)\];$/\1/p' "$SITE/sw.js" | tr -d '"' |
    tr ',' '\n' | sed 's/^ *//; /^\.\/$/d')
for file in index.html sw.js "${loaded[@]}" README.md LICENSE THIRD-PARTY-NOTICES.txt \
        licenses/characters.txt licenses/fonts-ipafont-gothic.txt \
        licenses/fonts-motoya-l-maruberi.txt licenses/emscripten.txt licenses/Apache-2.0.txt; do
    [ -f "$SITE/$file" ] || { echo "The ZIP has no $file." >&2; exit 1; }
done
# Each font part as Firefox's font checker wants it, or it warns on every load: a TrueType
# font's maxp says it uses one zone or two.
/usr/bin/python3 - "$SITE"/fonts/*.woff2 <<'EOF' ||
import sys
from fontTools.ttLib import TTFont
bad = [name for name in sys.argv[1:]
       if getattr(TTFont(name)["maxp"], "maxZones", 1) not in (1, 2)]
sys.exit(f"maxp.maxZones is neither 1 nor 2 in {', '.join(bad)}" if bad else 0)
EOF
    { echo "A font of the page would warn in Firefox." >&2; exit 1; }
echo "   the ZIP: ${zip#"$ROOT"/}, $(du -k "$zip" | cut -f1) KB; unpacked in ${SITE#"$ROOT"/}/"
step_done

step "The rules' module from Node: its C interface through the page's binding"
KUROMINE_SITE="$SITE" node --test "$ROOT/tests/web_core.mjs" >"$WEB_BUILD_DIR/web_core.log" 2>&1 ||
    { cat "$WEB_BUILD_DIR/web_core.log" >&2; echo "The module's test failed." >&2; exit 1; }
sed -n 's/^# \(pass\|fail\) /   \1: /p' "$WEB_BUILD_DIR/web_core.log"
step_done

step "The page played in three engines (Chromium, Firefox ESR, WebKitGTK): keys, the mouse, a" \
    "win, the score kept, the windows, accessibility, offline, the table of player cases," \
    "reloads and new versions, storage refused; in Chromium forced colours, zoom, a phone and" \
    "the loading"
rm -rf "$WEB_BUILD_DIR/screens"
/usr/bin/python3 "$ROOT/tests/web_play.py" --site "$SITE" --layouts "$ROOT/resources" \
    --axe "$TOOLS/axe-core/axe.min.js" --screens "$WEB_BUILD_DIR/screens"
step_done
echo "Browser build, package and tests in $(duration $((SECONDS - begun)))"

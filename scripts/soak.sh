#!/usr/bin/env bash
# The tests that drive a real program, run again and again on a machine kept busy by
# stress-ng (--cpu 4, started here and ended by its PID): a test that fails only now and then
# shows here, where one run of test.sh would let it pass. Not part of test.sh.
#
# The groups, each run once per round, in turn:
#   windows        the Qt Test suites that drive windows (ctest in build/)
#   accessibility  one guess heard through AT-SPI (ctest in build/)
#   startup        the program started on X and closed as a window manager would (ctest)
#   debian         the Debian package's play test (tests/debian-package.sh)
#   web            the page played in Chromium, Firefox ESR and WebKitGTK (tests/web_play.py)
# Ends with a table: runs, failures and the time of a run per group. Each failed run's output
# is kept as build-soak/<group>-<round>.log.
#
# It builds build/ (preset native) first; the Debian package (scripts/debian.sh, in build-deb/)
# and the page (scripts/web.sh, in build-web/) only when none is there yet: after a change to
# the program or the page, remove build-deb/ or build-web/, or run those scripts.
# Usage: scripts/soak.sh [rounds, default 20] [group...; default all]
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
report_failures

ALL_GROUPS=(windows accessibility startup debian web)
usage() {
    echo "usage: $0 [rounds, at least 1] [group...: ${ALL_GROUPS[*]}]" >&2
    exit 2
}
rounds=${1:-20}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || usage
shift $(($# > 0 ? 1 : 0))
GROUPS_RUN=("${ALL_GROUPS[@]}")
[ $# -eq 0 ] || GROUPS_RUN=("$@")
for group in "${GROUPS_RUN[@]}"; do
    [[ " ${ALL_GROUPS[*]} " == *" $group "* ]] || usage
done
SOAK_DIR="$ROOT/build-soak"

install_packages stress-ng "${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DEBIAN_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}"

step "Building build/ (preset native)"
cmake --preset native >/dev/null
cmake --build --preset native 2>&1 | progress 25
step_done
# first <path...>: the first of the paths a glob gave that is there.
first() {
    local path
    for path in "$@"; do
        [ -e "$path" ] && { echo "$path"; return; }
    done
    return 0
}
deb=$(first "$ROOT"/build-deb/kuromine_*.deb)
if [ -z "$deb" ]; then
    "$ROOT/scripts/debian.sh"
    deb=$(first "$ROOT"/build-deb/kuromine_*.deb)
fi
site=$(first "$ROOT"/build-web/unpacked/*/)
if [ -z "$site" ]; then
    "$ROOT/scripts/web.sh"
    site=$(first "$ROOT"/build-web/unpacked/*/)
fi
echo "   the Debian package: ${deb#"$ROOT"/}, of $(date -r "$deb" '+%F %R')"
echo "   the page: ${site#"$ROOT"/}, of $(date -r "$site" '+%F %R')"

rm -rf "$SOAK_DIR"
mkdir -p "$SOAK_DIR"
windows_suites='^tst_(mainform|hiscore|rule|helpdesk|menu|typing|player|look|look_gothic_only)$'

# run_group <group> <log>: one run of the group, its output into the log.
run_group() {
    local group=$1 log=$2
    case $group in
        windows) ctest --test-dir "$BUILD_DIR" -R "$windows_suites" --output-on-failure ;;
        accessibility) ctest --test-dir "$BUILD_DIR" -R '^accessibility$' --output-on-failure ;;
        startup) ctest --test-dir "$BUILD_DIR" -R '^startup$' --output-on-failure ;;
        debian) "$ROOT/tests/debian-package.sh" "$deb" "$SOAK_DIR/debian.png" ;;
        web)
            /usr/bin/python3 "$ROOT/tests/web_play.py" --site "$site" \
                --layouts "$ROOT/resources" --axe "$ROOT/web/node_modules/axe-core/axe.min.js" \
                --screens "$SOAK_DIR/screens"
            ;;
    esac >"$log" 2>&1
}

STRESS_PID=""
stop_stress() {
    [ -n "$STRESS_PID" ] && kill "$STRESS_PID" 2>/dev/null && wait "$STRESS_PID" 2>/dev/null
    STRESS_PID=""
}
trap stop_stress EXIT
stress-ng --cpu 4 --quiet </dev/null >/dev/null 2>&1 &
STRESS_PID=$!
echo "== stress-ng --cpu 4 (PID $STRESS_PID) on $(nproc) cores; $rounds rounds of: ${GROUPS_RUN[*]}"

declare -A failures=() total=() longest=()
begun=$SECONDS
for ((round = 1; round <= rounds; round++)); do
    line="   round $round of $rounds:"
    for group in "${GROUPS_RUN[@]}"; do
        log="$SOAK_DIR/$group-$round.log"
        started=$SECONDS
        status=0
        run_group "$group" "$log" || status=$?
        took=$((SECONDS - started))
        total[$group]=$((${total[$group]:-0} + took))
        [ "$took" -gt "${longest[$group]:-0}" ] && longest[$group]=$took
        if [ "$status" -eq 0 ]; then
            rm -f "$log"
            line+=" $group ${took} s,"
        else
            failures[$group]=$((${failures[$group]:-0} + 1))
            line+=" $group FAILED (${log#"$ROOT"/}),"
        fi
    done
    echo "${line%,}"
done
stop_stress

echo
echo "== $rounds rounds under stress-ng --cpu 4 in $(duration $((SECONDS - begun)))"
printf '   %-14s %5s %9s %16s %14s\n' group runs failures "mean time a run" "longest run"
failed=0
for group in "${GROUPS_RUN[@]}"; do
    printf '   %-14s %5d %9d %14d s %12d s\n' "$group" "$rounds" "${failures[$group]:-0}" \
        $((total[$group] / rounds)) "${longest[$group]}"
    failed=$((failed + ${failures[$group]:-0}))
done
if [ "$failed" -gt 0 ]; then
    echo "$failed failed runs; their output is in ${SOAK_DIR#"$ROOT"/}/" >&2
    exit 1
fi
echo "No failures."

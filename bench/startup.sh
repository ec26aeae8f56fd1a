#!/usr/bin/env bash
# The start-up benchmark. Under its own Xvfb and session bus it starts kuromine and, in turn
# with it, an empty Qt window built in the same tree (bench/floor), RUNS times each after a
# warm-up, and prints per program the median, minimum and maximum of
#   - the time from exec to the MapNotify of its window, read off the X event stream;
#   - VmRSS, VmHWM and RssAnon a second after the map;
# the per-pair ratio game/floor, kuromine's in-process breakdown of its start-up (a build with
# KUROMINE_STARTUP_TRACE), and the Lock On! round trip.
#
# Usage: bench/startup.sh            RUNS=30 bench/startup.sh
set -euo pipefail
# shellcheck source=../scripts/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
# shellcheck source=../tools/xvfb.sh
source "$ROOT/tools/xvfb.sh"
report_failures

RUNS=${RUNS:-15}
WARMUP=${WARMUP:-3}
bench_build="$ROOT/build-bench"

install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
workflow bench # build-bench/

results=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$results"
}
trap cleanup EXIT
start_xvfb

# measure <name> <title> <program>: one start, appended to $results/<name> as
# "map_ms rss_kb hwm_kb anon_kb", and the program's trace to $results/<name>.trace.
measure() {
    local line
    line=$("$bench_build/tools/xwindow" measure "$2" 1000 "$3" 2>"$results/last.trace")
    echo "$line" | awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                          print v["map_ms"], v["rss_kb"], v["hwm_kb"], v["anon_kb"], v["map_ns"] }' >>"$results/$1"
    grep '^trace ' "$results/last.trace" >>"$results/$1.trace" || true
}

export QT_QPA_PLATFORM=xcb
export -f measure
export results bench_build
echo "Start-up: $RUNS runs each after $WARMUP warm-up runs, kuromine and floor in turn, on $(nproc) cores"
# shellcheck disable=SC2016 # $results and $bench_build are the inner shell's, exported
dbus-run-session -- bash -c '
    for ((i = 0; i < '"$((RUNS + WARMUP))"'; i++)); do
        [ "$i" -eq '"$WARMUP"' ] && rm -f "$results"/kuromine* "$results"/floor*
        if ((i % 2)); then
            measure floor floor "$bench_build/bench/floor"
            measure kuromine クロミネ "$bench_build/kuromine"
        else
            measure kuromine クロミネ "$bench_build/kuromine"
            measure floor floor "$bench_build/bench/floor"
        fi
    done
' 2> >(grep -vE "^dbus-daemon|fd limit" >&2)

# stats <file> <column> <scale>: "median min max" of one column, divided by scale.
stats() {
    awk -v c="$2" -v s="$3" '{ print $c / s }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%8.2f %8.2f %8.2f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
ratio() {
    paste -d' ' "$results/kuromine" "$results/floor" |
        awk -v c="$1" '{ print $c / $(c + 5) }' | sort -g | awk '{ v[NR] = $1 } END { printf "%5.2f", v[int((NR + 1) / 2)] }'
}

printf '\n%-22s %-28s %-28s %s\n' "" "kuromine: median min max" "floor: median min max" "game/floor (median of pairs)"
printf '%-22s %s    %s    %s\n' "time to map (ms)" "$(stats "$results/kuromine" 1 1)" "$(stats "$results/floor" 1 1)" "$(ratio 1)"
printf '%-22s %s    %s    %s\n' "VmRSS (MB)" "$(stats "$results/kuromine" 2 1024)" "$(stats "$results/floor" 2 1024)" "$(ratio 2)"
printf '%-22s %s    %s    %s\n' "VmHWM (MB)" "$(stats "$results/kuromine" 3 1024)" "$(stats "$results/floor" 3 1024)" "$(ratio 3)"
printf '%-22s %s    %s    %s\n' "RssAnon (MB)" "$(stats "$results/kuromine" 4 1024)" "$(stats "$results/floor" 4 1024)" "$(ratio 4)"

# The breakdown: each phase's median duration, from the marks of every run.
echo
echo "kuromine's start-up, in-process (median ms per phase, from exec):"
awk '
    $1 == "trace" {
        name = $2; for (i = 3; $i !~ /^[0-9.]+$/; i++) name = name " " $i
        t = $i
        if (name == "main") run++
        phase = (prev == "" || name == "main") ? "before main" : prev " -> " name
        d = (name == "main") ? t : t - last
        key = sprintf("%02d %s", ++seen[run], phase); values[key] = values[key] " " d
        last = t; prev = name
    }
    END { for (k in values) print k "|" values[k] }' "$results/kuromine.trace" | sort |
    while IFS='|' read -r key durations; do
        # shellcheck disable=SC2086 # one value a word
        median=$(printf '%s\n' $durations | sort -g | awk '{ v[NR] = $1 } END { printf "%7.2f", v[int((NR + 1) / 2)] }')
        printf '  %-30s %s\n' "${key#* }" "$median"
    done
# The first frame against the map: paint time on the program's clock minus MapNotify on ours.
paste -d' ' <(grep ' frame out ' "$results/kuromine.trace" | sed 's/.*ns=//') <(awk '{ print $5 }' "$results/kuromine") |
    awk '{ print ($1 - $2) / 1e6 }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "  %-30s %7.2f (min %.2f, max %.2f)\n", "first frame out - map", v[int((NR + 1) / 2)], v[1], v[NR] }'

echo
echo "Lock On! round trip:"
"$bench_build/bench/roundtrip" 20 2>/dev/null | sed 's/^/  /'

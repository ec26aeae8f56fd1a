#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, in a Wine prefix of the build folder, on a private
# Xvfb; both are started once for all tests (the CTest fixture "wine") and ended by their own
# PID and `wineserver -k` of this prefix only.
#
#   wine.sh prepare <state dir>                the Japanese locale and the prefix (each made
#                                              once) and the prefix's wineserver, no display:
#                                              enough for a console program
#   wine.sh start <state dir> [suite.exe...]   prepare, then Xvfb; the suites run in a Wine
#                                              virtual desktop (no 2 s wait on each hide)
#   wine.sh stop <state dir>                   ends the server and Xvfb
#   wine.sh run <program.exe> [args...]        runs one program (CTest's emulator); a Qt Test
#                                              suite's log goes to a file, printed afterwards
# Sourced, it defines wine_environment <state dir> and windows_path <unix path>, and for the
# tests that drive the real program: start_game, quit_through_menu and game_ended (and, from
# tools/xvfb.sh, start_xvfb, wait_for_exit and time_limit).
# KUROMINE_WINE_DLLS: the folders of the DLLs the programs need (Qt, the MinGW runtime), ":"
# between them; KUROMINE_WINE_STATE: the state dir, for `run`.

# shellcheck source=../tools/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb.sh"
# shellcheck source=../tools/failures.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/failures.sh"
report_failures

# Wine maps drive Z: to the root of the file system.
windows_path() {
    local path=$1
    echo "Z:${path//\//\\}"
}

# wine_environment <state dir>: what every Wine process here runs with.
wine_environment() {
    local state=$1 dirs=() dir search=""
    export WINEPREFIX="$state/prefix"
    export WINEDEBUG=-all
    # No .NET or Gecko installers in a new prefix, no menu entries in the home folder.
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    # Japanese: Wine takes the code page (932) and the UI language from the locale.
    export LANG=ja_JP.UTF-8
    unset LC_ALL LANGUAGE
    [ -d "$state/locale" ] && export LOCPATH="$state/locale"
    if [ -f "$state/display" ]; then
        DISPLAY=$(<"$state/display")
        export DISPLAY
    fi
    IFS=: read -ra dirs <<<"${KUROMINE_WINE_DLLS:-}"
    for dir in "${dirs[@]}"; do
        search+="${search:+;}$(windows_path "$dir")"
    done
    export WINEPATH="$search"
}

# start_game <program.exe>: starts it under Wine (GAME_PID) and waits for its main window
# (GAME_WINDOW), a top-level X window titled クロミネ: a suite's windows inside its virtual
# desktop are deeper. Wine's own messages go to $GAME_LOG when set.
start_game() {
    local program=$1 begun end
    begun=${EPOCHREALTIME/./}
    end=$((SECONDS + $(time_limit 30)))
    wine "$program" >/dev/null 2>"${GAME_LOG:-/dev/null}" &
    GAME_PID=$!
    while [ "$SECONDS" -le "$end" ]; do
        GAME_WINDOW=$(xdotool search --maxdepth 1 --onlyvisible --name '^クロミネ$' 2>/dev/null |
            head -n 1) || true
        if [ -n "$GAME_WINDOW" ]; then
            echo "window クロミネ shown $(((${EPOCHREALTIME/./} - begun) / 1000)) ms after the start"
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: no window クロミネ from $program; Wine said: $(cat "${GAME_LOG:-/dev/null}")" >&2
    return 1
}

# quit_through_menu: メニュー(&M) → 終了(&X) by keys in GAME_WINDOW, the menu seen open before
# its item's key (tests/play.py); then game_ended.
# game_ended: the game started by start_game, closed, must end with 0.
quit_through_menu() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/play.py" --quit "$GAME_WINDOW"
    game_ended
}

game_ended() {
    local status=0
    wait_for_exit "$GAME_PID" 20 || status=$?
    GAME_PID=""
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the game ended with $status after 終了 (124: still running)" >&2
        return 1
    fi
    echo "closed through its menu, exit code 0"
}

# The registry for the tests: the Windows font names mapped to the stand-ins, a font for
# Japanese in Wine's own captions, and the suites in a virtual desktop.
registry_file() {
    local suite
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"HG丸ｺﾞｼｯｸM-PRO"="MotoyaLMaru"\r\n\r\n'
    # A desktop of its own for each suite: suites running side by side take no activation
    # from each other.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n'
    for suite in "$@"; do
        printf '"%s"="1280x1024"\r\n' "${suite%.exe}"
    done
    for suite in "$@"; do
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\Explorer]\r\n' "$suite"
        printf '"Desktop"="%s"\r\n' "${suite%.exe}"
    done
}

prepare() {
    local state=$1
    stop "$state" >/dev/null # what a run that was cut short left behind
    mkdir -p "$state"
    # Without a Japanese locale Wine falls back to code page 1252. localedef exits with 1 on
    # mere warnings: the locale is there or not.
    if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' &&
        [ ! -f "$state/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$state/locale"
        localedef -i ja_JP -f UTF-8 "$state/locale/ja_JP.UTF-8" 2>/dev/null
        [ -f "$state/locale/ja_JP.UTF-8/LC_CTYPE" ] ||
            { echo "localedef could not make ja_JP.UTF-8 (Debian: locales)" >&2; exit 1; }
    fi

    wine_environment "$state"
    # A persistent server, before any Wine process starts one that ends 3 s after its last
    # client: each test's Wine processes find it running. `stop` ends it, and so does the next
    # `prepare` of this state dir.
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        local begun=$SECONDS
        wine wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
        # A prefix first booted under a persistent server leaves its RPC service unstarted, and
        # every new Wine desktop then waits about 10 s for it: one restart of the server mends
        # that for good.
        wineserver -k
        wineserver -w
        wineserver -p </dev/null >/dev/null 2>&1
        echo "new Wine prefix $WINEPREFIX in $((SECONDS - begun)) s"
    fi
}

start() {
    local state=$1
    shift
    prepare "$state"

    # The server outlives this script: the tests find it through the state folder.
    start_xvfb
    echo "$XVFB_PID" >"$state/xvfb.pid"
    echo "$DISPLAY" >"$state/display"

    registry_file "$@" | iconv -f UTF-8 -t UTF-16 >"$state/tests.reg"
    wine regedit /S "$(windows_path "$state/tests.reg")" >/dev/null 2>&1
    echo "Wine prefix ready, Xvfb on $DISPLAY"
}

stop() {
    local state=$1 pid
    wine_environment "$state"
    wineserver -k 2>/dev/null || true # none running
    if [ -f "$state/xvfb.pid" ]; then
        pid=$(<"$state/xvfb.pid")
        kill "$pid" 2>/dev/null || true
        rm -f "$state/xvfb.pid" "$state/display"
    fi
    echo "Wine server and Xvfb ended"
}

run() {
    local program=$1
    shift
    wine_environment "${KUROMINE_WINE_STATE:?}"
    case "$(basename "$program")" in
        tst_*)
            # Qt Test writes to the debugger channel when no console is attached.
            local log status=0
            log=$(mktemp "$KUROMINE_WINE_STATE/qtest.XXXXXX")
            wine "$program" "$@" -o "$(windows_path "$log"),txt" || status=$?
            tr -d '\r' <"$log"
            [ -s "$log" ] || echo "$(basename "$program") wrote no log; Wine gave $status" >&2
            rm -f "$log"
            return "$status"
            ;;
        *) wine "$program" "$@" ;;
    esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    command=$1
    shift
    case "$command" in
        prepare | start | stop | run) "$command" "$@" ;;
        *)
            echo "usage: $0 prepare <state> | start <state> [suite.exe...] | stop <state> |" \
                "run <program> [args...]" >&2
            exit 2
            ;;
    esac
fi

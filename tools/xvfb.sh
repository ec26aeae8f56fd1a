# shellcheck shell=bash
# Sourced by the tests that start the real program: a private Xvfb server, ended by its own PID.
# start_xvfb starts it, its screen $XVFB_SCREEN (1280x1024x24 when unset), and sets DISPLAY;
# stop_xvfb ends the server; play_and_close runs the program once; time_limit scales a limit.

# time_limit <seconds>: a time limit of that many seconds on an idle machine, multiplied by
# KUROMINE_TEST_TIME_SCALE (default 1), the one setting every test that drives a real program
# reads; whole seconds, at least 1. A wait ends as soon as what it waits for is there.
time_limit() {
    local scale=${KUROMINE_TEST_TIME_SCALE:-1}
    if [[ ! $scale =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] || [[ $scale =~ ^[0.]+$ ]]; then
        echo "KUROMINE_TEST_TIME_SCALE must be a positive number, not '$scale'" >&2
        return 2
    fi
    awk -v seconds="$1" -v scale="$scale" \
        'BEGIN { limit = int(seconds * scale + 0.999); print (limit < 1 ? 1 : limit) }'
}

start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is needed (Debian: xvfb)" >&2; exit 1; }
    local screen=${XVFB_SCREEN:-1280x1024x24} fifo folder number limit
    limit=$(time_limit 20)
    # The FIFO in a folder of our own: no other process can put something in its place.
    folder=$(mktemp -d)
    fifo="$folder/display"
    mkfifo "$fifo"
    # -displayfd: the server picks a free display and writes its number. No output of it stays
    # tied to the caller's pipes (CTest waits for those to close).
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t "$limit" number <"$fifo" || { echo "Xvfb did not start" >&2; rm -rf "$folder"; exit 1; }
    rm -rf "$folder"
    export DISPLAY=":$number"
}

stop_xvfb() {
    # Ended by the signal: wait gives 143, which is no failure.
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && { wait "$XVFB_PID" 2>/dev/null || true; }
    XVFB_PID=""
}

# wait_for_exit <pid> <seconds>: the process's exit code, or 124 when it is still running after
# that time limit (time_limit).
wait_for_exit() {
    local pid=$1 end
    end=$((SECONDS + $(time_limit "$2")))
    while [ "$SECONDS" -le "$end" ]; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
        sleep 0.1
    done
    return 124
}

# play_and_close <program> <xwindow>: starts the program on X, waits for its main window, closes
# it as a window manager would, and returns the program's exit code (124: still running).
play_and_close() {
    local program=$1 xwindow=$2 window status=0
    QT_QPA_PLATFORM=xcb "$program" &
    GAME_PID=$!
    window=$("$xwindow" wait 'クロミネ' "$(($(time_limit 20) * 1000))") || status=1
    [ "$status" -eq 0 ] && "$xwindow" close "$window"
    [ "$status" -eq 0 ] && { wait_for_exit "$GAME_PID" 10 || status=$?; }
    [ "$status" -eq 0 ] || kill "$GAME_PID" 2>/dev/null
    GAME_PID=""
    return "$status"
}

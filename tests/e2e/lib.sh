# Shared by the end-to-end tests: the real build/quenlo with the real simulated board library, in
# a real X server (Xvfb), typed at with xdotool and looked at with screenshots and the clipboard.
# Each test runs in a fresh working directory, where its log files land.
set -euo pipefail

QUENLO=${QUENLO:?set by CTest: the program under test}
# What the program is started through, if anything (the Wine runner for the Windows program).
QUENLO_LAUNCHER=${QUENLO_LAUNCHER:-}
# How long to wait for a window, in tenths of a second: a Windows program under Wine and qemu
# takes seconds to start.
WINDOW_WAIT=${WINDOW_WAIT:-100}
# How long a program that is to end by itself may take, in tenths of a second.
END_WAIT=${END_WAIT:-30}
ARTIFACTS=${ARTIFACTS:?set by CTest: where screenshots go}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d /tmp/quenlo-e2e-XXXXXX)
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No system bus, and so no logind, unless a test brings its own: the same on every machine.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
cd "$WORK"

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/quenlo.out" ]; then sed 's/^/quenlo: /' "$WORK/quenlo.out" >&2; fi
    if [ -s "$WORK/xvfb.log" ]; then sed 's/^/Xvfb: /' "$WORK/xvfb.log" >&2; fi
    exit 1
}

# A private X server for this test, on a display number it picks itself, stopped on exit with
# whatever it runs.
start_x() {
    # -noreset: the server would otherwise reset when the probe below disconnects, and refuse a
    # client that connects in that moment.
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        if [ -s "$WORK/display" ]; then
            export DISPLAY=":$(head -n 1 "$WORK/display")"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

cleanup() {
    [ -n "${QUENLO_PID:-}" ] && kill "$QUENLO_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true  # the server is gone before its display number can be reused
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# Starts the program (not the X server or the tools) with the driver library $1 put in ahead of
# ours through LD_PRELOAD. In the sanitizer build that library comes before the sanitizer's
# runtime, which is then told not to mind.
preload_driver() {
    QUENLO_LAUNCHER="env LD_PRELOAD=$1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}

start_quenlo() {
    # shellcheck disable=SC2086  # the launcher is a command with its arguments
    $QUENLO_LAUNCHER "$QUENLO" >"$WORK/quenlo.out" 2>&1 &
    QUENLO_PID=$!
}

# Waits up to END_WAIT for process $1 to end, saving the ids of the windows seen meanwhile in
# $SEEN_WINDOWS; fails when it still runs. Leaves its exit status in $EXIT_STATUS.
wait_for_end() {
    SEEN_WINDOWS=""
    for _ in $(seq "$END_WAIT"); do
        SEEN_WINDOWS+=$(xdotool search --onlyvisible --name '.' 2>/dev/null || true)
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "still running $((END_WAIT / 10)) s after its start"
    EXIT_STATUS=0
    wait "$1" || EXIT_STATUS=$?
}

# Waits for a visible window whose title is exactly $1 and prints its id.
wait_window() {
    local id
    for _ in $(seq "$WINDOW_WAIT"); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled '$1'"
}

# Starts Quenlo in this test's X server and opens the configuration window with Alt+C; leaves
# the windows' ids in $main and $config.
start_and_configure() {
    start_x
    start_quenlo
    main=$(wait_window Quenlo)
    keys "$main" alt+c
    config=$(wait_window ConfigForm)
    sleep 0.3
}

# Types keys into window $1, as an operator would, after giving it the focus.
keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --delay 60 "$@"
    sleep 0.5  # an accelerator clicks its button after a short press animation
}

# Types text into window $1.
type_text() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 60 "$2"
    sleep 0.3
}

# The main window's message log, selected and copied with the keyboard.
copy_message_log() {
    local window=$1
    : | xclip -selection clipboard >/dev/null 2>&1  # it stays to serve, off our pipes
    keys "$window" ctrl+a ctrl+c
    timeout 20 xclip -o -selection clipboard 2>/dev/null || true
}

# Saves a screenshot of window $1 as $ARTIFACTS/$2.png.
screenshot() {
    import -window "$1" "$ARTIFACTS/$2.png"
}

# The colour of pixel ($2, $3) of image $1 as "r,g,b".
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The log files here, in the order they were begun; the run's diary beside them is not one.
csv_files() {
    find . -maxdepth 1 -name '*.csv' ! -name '* events.csv' -printf '%f\n' | sort
}

# The runs' diaries here.
diary_files() {
    find . -maxdepth 1 -name '* events.csv' -printf '%f\n' | sort
}

# Counts the pixels of each colour in the plot of the Live View's screenshot $1, right of where
# the lanes' headings are, and fails where a colour has too few to be a trace.
check_traces() {
    local shot=$1 colour n
    shift
    for colour in "$@"; do
        n=$(count_colour "$shot" "$colour" 400x200+180+330)
        [ "$n" -gt 10 ] || fail "the trace of colour $colour has $n pixels"
    done
}

# How many pixels of screenshot $1 inside the crop $3 ("WxH+X+Y") are of colour $2 ("r,g,b").
count_colour() {
    convert "$1" -crop "$3" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format '%[fx:int(mean*w*h)]' info:
}

# Whether the Live View's plot (its lanes, axes and texts) is the same in screenshots $1 and $2.
same_plot() {
    convert "$1" -crop 584x230+8+310 +repage "$WORK/plot-1.png"
    convert "$2" -crop 584x230+8+310 +repage "$WORK/plot-2.png"
    [ "$(compare -metric AE "$WORK/plot-1.png" "$WORK/plot-2.png" null: 2>&1)" = 0 ]
}

# What tick-lateness.py found of two runs at 0.1 s, without publishing ($1) and beside a broker
# that never answers ($2): said, and each held to the schedule.
compare_ticks() {
    describe_ticks "not publishing" "$1"
    describe_ticks "with a dead broker" "$2"
    on_schedule "not publishing" "$1"
    on_schedule "with a dead broker" "$2"
}

# What tick-lateness.py found ($2) of a run at 0.1 s named $1, in words.
describe_ticks() {
    local rows median p99 most a_second fewest whole
    read -r rows median p99 most a_second fewest whole <<<"$2"
    echo "ticks at 0.1 s, $1: $rows rows watched, late by $median ms at the median, $p99 ms at the 99th percentile, $most ms at the most; $a_second rows a second over $whole whole seconds, the fewest $fewest"
}

# Fails unless tick-lateness.py found ($2) of a run at 0.1 s named $1 that its whole seconds have
# 9.5 rows a second or more, and none fewer than 9 (a tick late across a second's edge moves its
# row to the next second; a tick missed loses it).
on_schedule() {
    local rows median p99 most a_second fewest whole
    read -r rows median p99 most a_second fewest whole <<<"$2"
    python3 -c 'import sys; sys.exit(not float(sys.argv[1]) >= 9.5)' "$a_second" ||
        fail "$1: $a_second rows a second"
    [ "$fewest" -ge 9 ] || fail "$1: a second of $fewest rows"
}

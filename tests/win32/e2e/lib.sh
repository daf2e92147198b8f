# Shared by the Windows end-to-end tests: the real quenlo.exe under Wine, with the simulated
# trivdrv.dll beside it, in a private Xvfb, driven with xdotool as on Linux. Set by CTest:
# QUENLO (quenlo.exe), WINE_RUN (the Wine runner), WINEPREFIX, ARTIFACTS.
#
# Wine's server and its desktop process outlive a program and belong to the X display they were
# started on, so each test stops them before it begins and when it ends (the tests run one at a
# time for this reason). There is no window manager: a window is clicked before it is sent keys,
# which makes Wine activate it.
WINE_RUN=${WINE_RUN:?set by CTest: the Wine runner}
export WINEPREFIX=${WINEPREFIX:?set by CTest: the Wine prefix}
export QUENLO_LAUNCHER="$WINE_RUN $WINEPREFIX"
export WINDOW_WAIT=${WINDOW_WAIT:-900} END_WAIT=${END_WAIT:-600}
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib.sh"

stop_wine() {
    WINEDEBUG=-all wineserver -k 2>/dev/null || true
    WINEDEBUG=-all wineserver -w 2>/dev/null || true
}

cleanup_wine() {
    [ -n "${QUENLO_PID:-}" ] && kill "$QUENLO_PID" 2>/dev/null || true
    stop_wine
    cleanup
}
trap cleanup_wine EXIT

# The Wine server of an earlier test served another display; the one this test's program
# starts serves this test's display alone.
stop_wine

# Clicks window $1 at ($2, $3) of its client area, so that Wine makes it the active window.
activate() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
    sleep 0.5
}

# The windows on screen whose title is exactly $1.
windows_titled() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

# Alt+C in the main window $main, then $1 pasted over the interval field's whole text in one
# change, as an operator pastes it. Leaves the configuration window's id in $config.
paste_interval() {
    keys "$main" alt+c
    config=$(wait_window ConfigForm)
    activate "$config" 30 250  # a channel caption: the focus goes back to the interval field
    printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1
    keys "$config" Home shift+End ctrl+v
}

# Starts Quenlo in this test's X server and acquires at an interval of $1 seconds, pasted into
# the configuration window; leaves the main window's id in $main.
start_acquiring() {
    start_x
    start_quenlo
    main=$(wait_window Quenlo)
    activate "$main" 160 60
    paste_interval "$1"
    activate "$main" 160 60
    keys "$main" alt+a
}

# Clicks window $1, whose client area is $2 x $3 pixels, at ($4, $5) of that area. The frame's
# sides and its bottom are alike, and the caption above takes the rest of the outer size.
click_client() {
    local outer_w outer_h border caption
    read -r outer_w outer_h < <(xdotool getwindowgeometry "$1" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
    border=$(((outer_w - $2) / 2))
    caption=$((outer_h - $3 - border))
    xdotool mousemove --sync --window "$1" $(($4 + border)) $(($5 + caption)) click 1
    sleep 0.5
}

# The Publish window $1: its client area is 420 x 170, its fields' rows 28 pixels apart from 8
# and 22 high, and the Publish tick box at (130, 130).
publish_click() { click_client "$1" 420 170 "$2" "$3"; }

# Types into the Publish window $1 the broker $2, the topic prefix $3 over the one there (unless
# $3 is empty), the user name $4 and the password $5, each field clicked right of its text and
# left with Tab.
publish_fields() {
    publish_click "$1" 400 19
    keys "$1" ctrl+a
    type_text "$1" "$2"
    if [ -n "$3" ]; then
        publish_click "$1" 400 47
        keys "$1" ctrl+a
        type_text "$1" "$3"
    fi
    publish_click "$1" 400 75
    keys "$1" ctrl+a
    type_text "$1" "$4"
    keys "$1" Tab ctrl+a
    type_text "$1" "$5"
    keys "$1" Tab
}

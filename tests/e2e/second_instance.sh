#!/usr/bin/env bash
# One Quenlo per computer: a second start while one runs shows no window of its own, ends with
# status 0, and leaves the running one as it was. The Windows build runs this too, with its own
# library (E2E_LIB) around this one. Where PLAIN_DRIVER names a maker-like driver library
# (Linux), both run on it, and it tells that the second one never looked for the board.
source "${E2E_LIB:-$(dirname "$0")/lib.sh}"
if [ -n "${PLAIN_DRIVER:-}" ]; then
    preload_driver "$PLAIN_DRIVER"
    export TRIVDRV_PLAIN_LOG=$WORK/driver-calls
fi
start_x
start_quenlo
first=$QUENLO_PID
main=$(wait_window Quenlo)
[ -z "${PLAIN_DRIVER:-}" ] || [ "$(wc -l <"$WORK/driver-calls")" -eq 1 ] || fail "the first Quenlo did not look for its board once"

# shellcheck disable=SC2086  # the launcher is a command with its arguments
$QUENLO_LAUNCHER "$QUENLO" >"$WORK/second.out" 2>&1 &
wait_for_end $!
[ "$EXIT_STATUS" -eq 0 ] || fail "the second Quenlo ended with status $EXIT_STATUS"
[ "$(xdotool search --onlyvisible --name '^Quenlo$' | wc -l)" -eq 1 ] || fail "more than one Quenlo window"
kill -0 "$first" 2>/dev/null || fail "the first Quenlo ended"
[ -z "${PLAIN_DRIVER:-}" ] || [ "$(wc -l <"$WORK/driver-calls")" -eq 1 ] || fail "the second Quenlo looked for the board"

# The first one still works: a log begun and ended.
keys "$main" alt+a
keys "$main" alt+s
[ "$(csv_files | wc -l)" -eq 1 ] || fail "the running Quenlo made no log: $(csv_files)"
echo "second start: ended at once with status 0, one window, the first Quenlo logging on"

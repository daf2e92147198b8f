#!/usr/bin/env bash
# Without a matching board the program ends at once, shows no window and no message box.
# The Windows build runs this too, with its own library (E2E_LIB) around this one.
source "${E2E_LIB:-$(dirname "$0")/lib.sh}"
start_x
export TRIVDRV_SIM_BOARDS=0x1234
start_quenlo
wait_for_end "$QUENLO_PID"
QUENLO_PID=""
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
[ -z "$SEEN_WINDOWS" ] || fail "a window appeared: $SEEN_WINDOWS"
[ -z "$(csv_files)" ] || fail "a log file was written"
echo "no board: ended silently"

#!/usr/bin/env bash
# Without a matching board the program ends at once, shows no window and no message box.
# The Windows build runs this too, with its own library (E2E_LIB) around this one.
source "${E2E_LIB:-$(dirname "$0")/lib.sh}"
start_x
export TRIVDRV_SIM_BOARDS=0x1234
start_quenlo
seen=""
for _ in $(seq "$END_WAIT"); do
    seen+=$(xdotool search --onlyvisible --name '.' 2>/dev/null || true)
    kill -0 "$QUENLO_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$QUENLO_PID" 2>/dev/null && fail "still running $((END_WAIT / 10)) s after start"
status=0
wait "$QUENLO_PID" || status=$?
QUENLO_PID=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ -z "$seen" ] || fail "a window appeared: $seen"
[ -z "$(csv_files)" ] || fail "a log file was written"
echo "no board: ended silently"

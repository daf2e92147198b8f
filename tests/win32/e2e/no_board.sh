#!/usr/bin/env bash
# Without a matching board quenlo.exe ends at once, shows no window and no message box.
source "$(dirname "$0")/lib.sh"
start_x_and_wine
export TRIVDRV_SIM_BOARDS=0x1234
start_quenlo
seen=""
for _ in $(seq 600); do
    seen+=$(xdotool search --onlyvisible --name 'Quenlo' 2>/dev/null || true)
    kill -0 "$QUENLO_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$QUENLO_PID" 2>/dev/null && fail "still running a minute after start"
status=0
wait "$QUENLO_PID" || status=$?
QUENLO_PID=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ -z "$seen" ] || fail "a window appeared: $seen"
[ -z "$(csv_files)" ] || fail "a log file was written"
echo "no board: ended silently"

#!/usr/bin/env bash
# A program that holds the log without sharing for an instant, as virus scanners and indexers
# do with a file just written: hold-log.exe opens the current log for 10 ms once a second while
# Quenlo logs at 0.5 s. Every hold is waited out: one log file, whole rows, nothing said.
source "$(dirname "$0")/lib.sh"
HOLD_LOG=${HOLD_LOG:?set by CTest: hold-log.exe}
export TRIVDRV_SIM_STEADY=1
start_acquiring 0.5
sleep 2
"$WINE_RUN" "$WINEPREFIX" "$HOLD_LOG" 20 >"$WORK/holds.txt" 2>&1 || fail "hold-log.exe: $(cat "$WORK/holds.txt")"
keys "$main" alt+s
holds=$(tr -d '\r' <"$WORK/holds.txt")
read -r held waited <<<"$(sed -n 's/^holds \([0-9]*\), rows that came in right after one \([0-9]*\)$/\1 \2/p' <<<"$holds")"
files=$(csv_files)
[ "$(echo "$files" | wc -l)" -eq 1 ] || fail "the holds began new logs: $files"
[ -n "$held" ] && [ "$held" -ge 8 ] || fail "the log was held too rarely: $holds"
rows=$(($(wc -l <"$files") - 1))
[ "$rows" -ge 30 ] || fail "$rows rows in $files"
python3 - "$files" <<'PY' || fail "the log is not whole rows"
import sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n')
rows = data.split(b'\r\n')[1:-1]
assert all(len(r.split(b',')) == 15 for r in rows), [r for r in rows if len(r.split(b',')) != 15]
PY
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
grep -q "Error writing to log" <<<"$log" && fail "a hold was not waited out:
$log"
[ "$(windows_titled Quenlo | wc -l)" -eq 1 ] || fail "a report appeared"
echo "$held holds of 10 ms ($waited with a row right after): one log of $rows rows"

#!/usr/bin/env bash
# Logs in a folder of any name: started in "Δοκιμή", which no Western code page can spell,
# Quenlo writes its log there, whole.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1
mkdir "$WORK/Δοκιμή"
cd "$WORK/Δοκιμή"
start_acquiring 0.5
sleep 3
keys "$main" alt+s
file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] && [ -n "$file" ] || fail "expected one log file in Δοκιμή, got: '$file' (and in its parent: $(ls "$WORK"))"
rows=$(($(wc -l <"$file") - 1))
[ "$rows" -ge 2 ] || fail "$rows rows in $file"
tail -c 2 "$file" | od -c | grep -q '\\r  \\n' || fail "the last row is not whole"
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
grep -qx "New log started: $file" <<<"$log" || fail "message log:
$log"
[ "$(windows_titled Quenlo | wc -l)" -eq 1 ] || fail "a report appeared"
echo "logged $rows rows in Δοκιμή"

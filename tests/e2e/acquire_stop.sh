#!/usr/bin/env bash
# With the simulated board: Alt+A then Alt+S leave a new log holding exactly the header, and the
# message log says so.
source "$(dirname "$0")/lib.sh"
start_x
start_quenlo
main=$(wait_window Quenlo)
sleep 0.5
screenshot "$main" main-window
shot="$ARTIFACTS/main-window.png"
# The status line is a black bar, the message log white, the button panel light.
[ "$(pixel "$shot" 150 110)" = "0,0,0" ] || fail "status line is not black: $(pixel "$shot" 150 110)"
[ "$(pixel "$shot" 150 60)" = "255,255,255" ] || fail "message log is not white"
panel=$(pixel "$shot" 4 150)
[ "$panel" != "0,0,0" ] && [ "$panel" != "255,255,255" ] || fail "button panel colour $panel"

keys "$main" alt+a
keys "$main" alt+s
files=$(csv_files)
[ "$(echo "$files" | wc -l)" -eq 1 ] && [ -n "$files" ] || fail "expected one log file, got: $files"
[[ "$files" =~ ^[0-9]{8}\ [0-9]{6}\.csv$ ]] || fail "log file name $files"
printf '"Date","Time","LVDT1","LVDT2","LVDT3","LVDT4","LVDT5","LVDT6","LVDT7","LVDT8","Temp(\260F)","AIM3","AIM5","AIM7","AIM8"\r\n' >expected-header
cmp -s expected-header "$files" || fail "log file is not exactly the header: $(od -c "$files" | head)"

log=$(copy_message_log "$main")
expected="Vortane slice in Windows for Mervale
Acquires from a DQ-7300 and logs to .CSV
Simulated DQ-7300: these values are not measurements
New log started: $files
Acquiring...
This computer may sleep while logging
Current log ended with 0 readings"
[ "$log" = "$expected" ] || fail "message log:
$log"
echo "acquire and stop: header-only log $files"

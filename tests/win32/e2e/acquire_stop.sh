#!/usr/bin/env bash
# The operator's way through on Windows: the start-up lines, Alt+C, an interval of 0.5 s pasted
# into the field, Alt+A, a few seconds of records, Alt+S; then the log file, the copied message
# log, and no report on screen.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1  # inputs without drift or noise, so every value is known
start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
screenshot "$main" main-window
shot="$ARTIFACTS/main-window.png"
# The status line is a black bar, the message log white, the button panel light.
[ "$(pixel "$shot" 150 110)" = "0,0,0" ] || fail "status line is not black: $(pixel "$shot" 150 110)"
[ "$(pixel "$shot" 150 60)" = "255,255,255" ] || fail "message log is not white: $(pixel "$shot" 150 60)"
panel=$(pixel "$shot" 4 150)
[ "$panel" != "0,0,0" ] && [ "$panel" != "255,255,255" ] || fail "button panel colour $panel"

log=$(copy_message_log "$main" | tr -d '\r')
expected="Vortane slice in Windows for Mervale
Acquires from a DQ-7300 and logs to .CSV
Simulated DQ-7300: these values are not measurements"
[ "$log" = "$expected" ] || fail "message log at start:
$log"

paste_interval 0.5
screenshot "$config" config-window

activate "$main" 160 60
keys "$main" alt+a
started=$(date +%s.%N)
for _ in $(seq 50); do
    [ -z "$(windows_titled ConfigForm)" ] && break
    sleep 0.1
done
[ -z "$(windows_titled ConfigForm)" ] || fail "Acquire left the configuration window open"
# The operator selects the first line of the message log while acquiring; the line Stop appends
# must leave that selection as it was.
activate "$main" 160 60
keys "$main" ctrl+Home shift+Down
sleep 3.5
keys "$main" alt+s
elapsed=$(echo "$(date +%s.%N) - $started" | bc)
screenshot "$main" main-window-after-records

file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] && [ -n "$file" ] || fail "expected one log file, got: $file"
[[ "$file" =~ ^[0-9]{8}\ [0-9]{6}\.csv$ ]] || fail "log file name $file"
printf '"Date","Time","LVDT1","LVDT2","LVDT3","LVDT4","LVDT5","LVDT6","LVDT7","LVDT8","Temp(\260F)","AIM3","AIM5","AIM7","AIM8"\r\n' >expected-header
[ "$(head -c 118 "$file" | cmp - expected-header && echo same)" = same ] || fail "header: $(head -c 130 "$file" | od -c | head)"
python3 - "$file" "$elapsed" <<'PY'
import csv, sys
raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\r\n"), "the last row is not whole"
rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
data = rows[1:]
elapsed = float(sys.argv[2])
assert all(len(r) == 15 for r in data), [len(r) for r in data]
# Two records a second, the first half a second after the start; the keys take their time.
assert 2 <= len(data) <= elapsed * 2 + 2, (len(data), elapsed)
# The steady inputs through the default divisors: 2048 / 1400 for the LVDTs, 250 counts as
# degrees Fahrenheit, and the four further inputs at a divisor of 1.
values = [f"{2048 / 1400:.7f}"] * 8 + ["77.0000000", "1200.0000000", "2000.0000000",
                                       "2800.0000000", "3200.0000000"]
for r in data:
    assert r[2:] == values, r
print(f"{len(data)} rows in {elapsed:.1f} s")
PY
count=$(($(wc -l <"$file") - 1))
# The status line keeps the last count, its text lit: the fade stops with the timer.
lit=$(convert "$ARTIFACTS/main-window-after-records.png" -crop 120x17+0+103 -format '%[fx:maxima.r]' info:)
[ "$(echo "$lit > 0.5" | bc)" -eq 1 ] || fail "status text not visible (brightest $lit)"

# Alt+S moved the focus to its button, as BM_CLICK does; Shift+Tab twice (New Log Now is off
# again) brings it back to the message log without touching the selection.
: | xclip -selection clipboard >/dev/null 2>&1
keys "$main" shift+Tab shift+Tab ctrl+c
selected=$(timeout 20 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
[ "$selected" = "Vortane slice in Windows for Mervale" ] || fail "the selection after Stop: '$selected'"
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
expected="Vortane slice in Windows for Mervale
Acquires from a DQ-7300 and logs to .CSV
Simulated DQ-7300: these values are not measurements
New log started: $file
Acquiring...
Current log ended with $count readings"
[ "$log" = "$expected" ] || fail "message log:
$log"
# The main window is the only one titled Quenlo: no report is on screen.
[ "$(windows_titled Quenlo | wc -l)" -eq 1 ] || fail "a report appeared"
echo "acquired and logged $count rows under Wine"

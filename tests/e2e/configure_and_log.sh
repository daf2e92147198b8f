#!/usr/bin/env bash
# The operator's way through: Alt+C, an interval of 0.5 s typed into the field, channel 0's
# divisor set to 700, Alt+A (which hides the configuration window), records, Alt+S.
source "$(dirname "$0")/lib.sh"
start_and_configure
screenshot "$config" config-window
# The interval field has the focus. Each keystroke is handled as it comes, so type in an order
# that stays in range: "5", then "0." in front of it.
keys "$config" ctrl+a 5 Home 0 period
# Tab passes the arrows by: channel 0's Tare button, then its scale field.
keys "$config" Tab Tab ctrl+a 7 0 0
screenshot "$config" config-window-edited

keys "$main" alt+a
xdotool search --onlyvisible --name '^ConfigForm$' >/dev/null 2>&1 && fail "Acquire left the configuration window open"
started=$(date +%s.%N)
sleep 4.2
keys "$main" alt+s
elapsed=$(echo "$(date +%s.%N) - $started" | bc)
screenshot "$main" main-window-after-records

file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] || fail "expected one log file: $file"
python3 - "$file" "$elapsed" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
header, data = rows[0], rows[1:]
elapsed = float(sys.argv[2])
assert header[10] == "Temp(\u00b0F)", header
assert all(len(r) == 15 for r in data), [len(r) for r in data]
# Two records a second: the first scan half a second after the start.
expected = elapsed * 2
assert abs(len(data) - expected) <= 2, (len(data), expected)
for r in data:
    v = [float(x) for x in r[2:]]
    assert abs(v[0] - 2048 / 700) <= 610 / 700, r   # the new divisor
    assert abs(v[1] - 2048 / 1400) <= 610 / 1400, r  # the default one
    assert abs(v[8] - 77.0) <= 1.0, r
print(f"{len(data)} rows in {elapsed:.1f} s")
PY
count=$(($(wc -l <"$file") - 1))
log=$(copy_message_log "$main")
[ "$(echo "$log" | tail -n 1)" = "Current log ended with $count readings" ] || fail "message log ends: $(echo "$log" | tail -n 2)"
# The status line keeps the last count; its text is lit (the fade stops with the timer).
lit=$(convert "$ARTIFACTS/main-window-after-records.png" -crop 120x17+0+103 -format '%[fx:maxima.r]' info:)
[ "$(echo "$lit > 0.5" | bc)" -eq 1 ] || fail "status text not visible (brightest $lit)"
echo "configured and logged $count rows"

#!/usr/bin/env bash
# The Live View while logging: Alt+L opens it, several traces ticked, records at 0.2 s; after
# Alt+S the table copied with Ctrl+C equals, value for value, what the log's rows give (the
# latest row, each channel's minimum and maximum, and its mean to the seventh decimal).
source "$(dirname "$0")/lib.sh"
start_x
start_quenlo
main=$(wait_window Quenlo)
keys "$main" alt+c
config=$(wait_window ConfigForm)
sleep 0.3
keys "$config" ctrl+a 2 Home 0 period
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 0.3
# Tick the rows of AIM3, AIM5 and AIM7 (channels 9 to 11) besides LVDT1, and a span of a
# minute (Alt+S goes to the span's list, Home takes its first entry).
for channel in 9 10 11; do
    xdotool mousemove --sync --window "$view" 15 $((26 + (channel + 1) * 16 + 8)) click 1
done
keys "$view" alt+s Home
sleep 6
screenshot "$view" live-view
keys "$main" alt+s
sleep 0.5
: | xclip -selection clipboard >/dev/null 2>&1
keys "$view" ctrl+c
timeout 20 xclip -o -selection clipboard >"$WORK/table.tsv" 2>/dev/null || true
file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] || fail "expected one log file: $file"
python3 - "$file" "$WORK/table.tsv" "$ARTIFACTS/live-view.png" <<'PY'
import csv, sys
from decimal import Decimal, ROUND_HALF_UP
rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
header, data = rows[0], rows[1:]
table = [line.split("\t") for line in open(sys.argv[2], encoding="utf-8").read().splitlines()]
assert table[0] == ["Channel", "Latest", "Minimum", "Maximum", "Mean"], table[0]
assert len(table) == 14, table
assert len(data) >= 20, len(data)
for c, line in enumerate(table[1:]):
    heading, latest, low, high, mean = line
    assert heading == header[c + 2], (heading, header[c + 2])
    column = [Decimal(r[c + 2]) for r in data]
    assert Decimal(latest) == column[-1], (heading, latest, column[-1])
    assert Decimal(low) == min(column), (heading, low, min(column))
    assert Decimal(high) == max(column), (heading, high, max(column))
    # The view's mean is of the exact values, the log's of values rounded to seven decimals:
    # the two differ by less than half a step in the seventh.
    logged = sum(column) / len(column)
    assert abs(Decimal(mean) - logged) <= Decimal("0.0000001"), (heading, mean, logged)
print(f"the copied table equals what {len(data)} rows of the log give")
PY
# Traces in four colours on the white plot: count pixels of each trace's colour.
for colour in "0,90,200" "120,160,0" "40,40,150" "170,0,80"; do
    n=$(convert "$ARTIFACTS/live-view.png" -crop 520x220+70+262 -fill black +opaque "rgb($colour)" -fill white -opaque "rgb($colour)" -format '%[fx:int(mean*w*h)]' info:)
    [ "$n" -gt 20 ] || fail "the trace of colour $colour has $n pixels"
done
echo "live view: the table equals the log, four traces drawn"

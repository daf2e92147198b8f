#!/usr/bin/env bash
# The Live View on Windows while logging: Alt+L opens it, three traces ticked besides LVDT1 and
# a span of a minute; after Alt+S the table copied with Ctrl+C equals, value for value, what the
# log's rows give, and the plot shows four traces.
source "$(dirname "$0")/lib.sh"
start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
paste_interval 0.5
activate "$main" 160 60
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")
activate "$view" 300 10
for channel in 9 10 11; do
    xdotool mousemove --sync --window "$view" 15 $((26 + (channel + 1) * 16 + 8)) click 1
    sleep 0.3
done
# The span's list, opened with a click: its first entry, a minute.
xdotool mousemove --sync --window "$view" 546 52 click 1
sleep 0.5
keys "$view" Home Return
sleep 10
screenshot "$view" live-view
activate "$main" 160 60
keys "$main" alt+s
sleep 1
activate "$view" 300 10
: | xclip -selection clipboard >/dev/null 2>&1
keys "$view" ctrl+c
timeout 20 xclip -o -selection clipboard >"$WORK/table.tsv" 2>/dev/null || true
file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] && [ -n "$file" ] || fail "expected one log file: $file"
python3 - "$file" "$WORK/table.tsv" <<'PY'
import csv, sys
from decimal import Decimal
rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
header, data = rows[0], rows[1:]
table = [line.split("\t") for line in open(sys.argv[2], encoding="utf-8").read().splitlines()]
assert table and table[0] == ["Channel", "Latest", "Minimum", "Maximum", "Mean"], table[:1]
assert len(table) == 14, table
assert len(data) >= 8, len(data)
for c, line in enumerate(table[1:]):
    heading, latest, low, high, mean = line
    assert heading == header[c + 2], (heading, header[c + 2])
    column = [Decimal(r[c + 2]) for r in data]
    assert Decimal(latest) == column[-1], (heading, latest, column[-1])
    assert Decimal(low) == min(column), (heading, low, min(column))
    assert Decimal(high) == max(column), (heading, high, max(column))
    logged = sum(column) / len(column)
    assert abs(Decimal(mean) - logged) <= Decimal("0.0000001"), (heading, mean, logged)
print(f"the copied table equals what {len(data)} rows of the log give")
PY
for colour in "0,90,200" "120,160,0" "40,40,150" "170,0,80"; do
    n=$(convert "$ARTIFACTS/live-view.png" -crop 520x220+70+262 -fill black +opaque "rgb($colour)" -fill white -opaque "rgb($colour)" -format '%[fx:int(mean*w*h)]' info:)
    [ "$n" -gt 10 ] || fail "the trace of colour $colour has $n pixels"
done
echo "live view: the table equals the log, four traces drawn"

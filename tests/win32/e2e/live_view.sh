#!/usr/bin/env bash
# The Live View on Windows while logging: Alt+L opens it, three traces ticked besides LVDT1 and
# a span of a minute; after Alt+S the table copied with Ctrl+C equals, value for value, what the
# log's rows give, and the plot shows four traces.
source "$(dirname "$0")/lib.sh"
start_acquiring 0.5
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
python3 "$(dirname "$0")/../../e2e/check-live-table.py" "$file" "$WORK/table.tsv" || fail "the copied table: $(cat "$WORK/table.tsv")"
check_traces "$ARTIFACTS/live-view.png" "0,90,200" "120,160,0" "40,40,150" "170,0,80"
echo "live view: the table equals the log, four traces drawn"

#!/usr/bin/env bash
# The Live View while logging: Alt+L opens it, several traces ticked, records at 0.2 s; after
# Alt+S the table copied with Ctrl+C equals, value for value, what the log's rows give (the
# latest row, each channel's minimum and maximum, and its mean to the seventh decimal).
source "$(dirname "$0")/lib.sh"
start_and_configure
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
python3 "$(dirname "$0")/check-live-table.py" "$file" "$WORK/table.tsv" || fail "the copied table: $(cat "$WORK/table.tsv")"
# Traces in four colours on the white plot: count pixels of each trace's colour.
check_traces "$ARTIFACTS/live-view.png" "0,90,200" "120,160,0" "40,40,150" "170,0,80"
echo "live view: the table equals the log, four traces drawn"

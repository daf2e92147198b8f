#!/usr/bin/env bash
# The Live View while logging: Alt+L opens it; LVDT1, Temp(°F), AIM3 and AIM7 ticked, each in a
# lane of its own, records at 0.2 s, the plot zoomed in to half the run with + and following it;
# then the four on one axis with Alt+O; then, back in lanes, Page Up moves the plot back one
# width, where it stays while records arrive, and End brings it back. After Alt+S the table copied with Ctrl+C equals, value for
# value, what the log's rows give (the latest row, each channel's minimum and maximum, and its
# mean to the seventh decimal).
source "$(dirname "$0")/lib.sh"
start_and_configure
keys "$config" ctrl+a 2 Home 0 period
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 0.3
# Tick the rows of Temp(°F), AIM3 and AIM7 (channels 8, 9 and 11) besides LVDT1, and a span of a
# minute (Alt+S goes to the span's list, Home takes its first entry).
for channel in 8 9 11; do
    xdotool mousemove --sync --window "$view" 15 $((26 + (channel + 1) * 16 + 8)) click 1
done
keys "$view" alt+s Home
sleep 8
# The plot takes the focus from a click, which also puts the cursor there; + zooms in about it,
# to the whole run and then to half of it, and End follows the latest record again.
xdotool mousemove --sync --window "$view" 560 330 click 1
keys "$view" plus plus End
sleep 0.5
screenshot "$view" live-view
colours=("0,90,200" "90,90,90" "120,160,0" "170,0,80")
check_traces "$ARTIFACTS/live-view.png" "${colours[@]}"
keys "$view" alt+o
sleep 0.5
screenshot "$view" live-view-overlay
check_traces "$ARTIFACTS/live-view-overlay.png" "${colours[@]}"
keys "$view" alt+o
xdotool mousemove --sync --window "$view" 560 330 click 1
keys "$view" Prior
sleep 0.5
screenshot "$view" live-view-back
check_traces "$ARTIFACTS/live-view-back.png" "${colours[@]}"
sleep 1.5  # seven more records
screenshot "$view" live-view-back-later
same_plot "$ARTIFACTS/live-view-back.png" "$ARTIFACTS/live-view-back-later.png" ||
    fail "the plot moved on while stopped back in time"
keys "$view" End
sleep 0.5
screenshot "$view" live-view-following
! same_plot "$ARTIFACTS/live-view-back.png" "$ARTIFACTS/live-view-following.png" ||
    fail "End did not bring the plot back to the latest record"
keys "$main" alt+s
sleep 0.5
: | xclip -selection clipboard >/dev/null 2>&1
keys "$view" ctrl+c
timeout 20 xclip -o -selection clipboard >"$WORK/table.tsv" 2>/dev/null || true
file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] || fail "expected one log file: $file"
python3 "$(dirname "$0")/check-live-table.py" "$file" "$WORK/table.tsv" || fail "the copied table: $(cat "$WORK/table.tsv")"
echo "live view: four lanes, the overlay and the plot held back in time drawn; the table equals the log"

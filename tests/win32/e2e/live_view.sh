#!/usr/bin/env bash
# The Live View on Windows while logging: Alt+L opens it; LVDT1, Temp(°F), AIM3 and AIM7 ticked,
# each in a lane of its own, a span of a minute, zoomed in to half the run with + and following
# it; then the four on one axis with Alt+O; then, back in lanes, Page Up moves the plot back one
# width, where it stays while records arrive, and End brings it back. After Alt+S the table
# copied with Ctrl+C equals, value for value, what the log's rows give.
source "$(dirname "$0")/lib.sh"
start_acquiring 0.5
keys "$main" alt+l
view=$(wait_window "Live View")
activate "$view" 300 10
for channel in 8 9 11; do
    xdotool mousemove --sync --window "$view" 15 $((26 + (channel + 1) * 16 + 8)) click 1
    sleep 0.3
done
# The span's list, opened with a click: its first entry, a minute.
xdotool mousemove --sync --window "$view" 546 52 click 1
sleep 0.5
keys "$view" Home Return
sleep 12
# The plot takes the focus from a click, which also puts the cursor there.
activate "$view" 560 330
keys "$view" plus plus End
sleep 1
screenshot "$view" live-view
colours=("0,90,200" "90,90,90" "120,160,0" "170,0,80")
check_traces "$ARTIFACTS/live-view.png" "${colours[@]}"
keys "$view" alt+o
sleep 1
screenshot "$view" live-view-overlay
check_traces "$ARTIFACTS/live-view-overlay.png" "${colours[@]}"
keys "$view" alt+o
activate "$view" 560 330
keys "$view" Prior
sleep 1
screenshot "$view" live-view-back
check_traces "$ARTIFACTS/live-view-back.png" "${colours[@]}"
sleep 2  # four more records
screenshot "$view" live-view-back-later
same_plot "$ARTIFACTS/live-view-back.png" "$ARTIFACTS/live-view-back-later.png" ||
    fail "the plot moved on while stopped back in time"
keys "$view" End
sleep 1
screenshot "$view" live-view-following
! same_plot "$ARTIFACTS/live-view-back.png" "$ARTIFACTS/live-view-following.png" ||
    fail "End did not bring the plot back to the latest record"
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
echo "live view: four lanes, the overlay and the plot held back in time drawn; the table equals the log"

#!/usr/bin/env bash
# Reviewing logs on Windows: while Quenlo logs at 0.5 s, Open Log (Alt+P) in the Live View opens
# the system's file dialog, and the log being written opens in a review window, whose plot shows
# the new rows as they arrive (and no other log begins); Alt+F4 closes it; then a generated
# day-long log opens in another, whose table copied with Ctrl+C equals the exact reference
# computed from the file once it is read. The current log's review lists the run's diary beside
# the plot.
source "$(dirname "$0")/lib.sh"
mkdir "$WORK/generated"
day="$WORK/generated/20261214 000000.csv"
python3 "$(dirname "$0")/../../e2e/gen-day-log.py" "$day"
start_acquiring 0.5
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 3
current=$(csv_files)
[ "$(echo "$current" | wc -l)" -eq 1 ] && [ -n "$current" ] || fail "expected one log file: $current"

# The file dialog takes the file's whole path (Wine's Z: drive is the root), pasted into its name
# field, which has the focus, and Return.
open_log() {
    activate "$view" 300 10
    keys "$view" alt+p
    local dialog
    dialog=$(wait_window "Open Log")
    sleep 1
    printf 'Z:%s' "${1//\//\\}" | xclip -selection clipboard >/dev/null 2>&1
    keys "$dialog" ctrl+v Return
}
open_log "$WORK/$current"
review=$(wait_window "Log Review - $current")
sleep 4
screenshot "$review" review-current
check_traces "$ARTIFACTS/review-current.png" "0,90,200"
# This run's diary (the new log, acquiring) is listed at the right: its first line has text.
# A share of white over 0.97 is an empty line of the list.
white=$(convert "$ARTIFACTS/review-current.png" -crop 280x12+606+9 -colorspace gray -threshold 50% \
    -format "%[fx:mean]" info:)
python3 -c "import sys; sys.exit(float('$white') > 0.97)" ||
    fail "the run's diary is not listed beside the plot (white share $white)"
sleep 4
screenshot "$review" review-current-later
! same_plot "$ARTIFACTS/review-current.png" "$ARTIFACTS/review-current-later.png" ||
    fail "the rows the log took meanwhile did not show"
# Closed, the review window is gone, and the Live View is in front again.
activate "$review" 300 10
keys "$review" alt+F4
sleep 2
[ -z "$(windows_titled "Log Review - $current")" ] || fail "the review window stayed after Alt+F4"

[ "$(csv_files)" = "$current" ] || fail "opening the log being written began another: $(csv_files)"

open_log "$day"
reviewed=$(wait_window "Log Review - 20261214 000000.csv")
sleep 2
screenshot "$reviewed" review-day-reading
for _ in $(seq 40); do
    sleep 5
    activate "$reviewed" 300 10
    : | xclip -selection clipboard >/dev/null 2>&1
    keys "$reviewed" ctrl+c
    timeout 20 xclip -o -selection clipboard >"$WORK/table.tsv" 2>/dev/null || true
    python3 "$(dirname "$0")/../../e2e/check-review-table.py" "$day" "$WORK/table.tsv" \
        >"$WORK/check.out" 2>&1 && break
done
cat "$WORK/check.out"
grep -q "equals the exact reference" "$WORK/check.out" ||
    fail "the copied table: $(cat "$WORK/table.tsv")"
screenshot "$reviewed" review-day
check_traces "$ARTIFACTS/review-day.png" "0,90,200"
echo "review: the current log's new rows arrived, its run's diary listed; the day's table equals the exact reference"

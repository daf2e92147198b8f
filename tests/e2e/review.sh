#!/usr/bin/env bash
# Reviewing logs: while Quenlo logs at 0.2 s, Open Log (Alt+P) in the Live View opens the log it
# is writing in a review window, whose plot shows the new rows as they arrive (and no other log
# begins); then a generated day-long log opens in another, whose table copied with Ctrl+C equals
# the exact reference computed from the file.
source "$(dirname "$0")/lib.sh"
mkdir "$WORK/generated"
day="$WORK/generated/20261214 000000.csv"
python3 "$(dirname "$0")/gen-day-log.py" "$day"
start_and_configure
keys "$config" ctrl+a 2 Home 0 period
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 2
current=$(csv_files)
[ "$(echo "$current" | wc -l)" -eq 1 ] && [ -n "$current" ] || fail "expected one log file: $current"

# Qt's own file dialog: the name typed in its field, and Return.
open_log() {
    keys "$view" alt+p
    local dialog
    dialog=$(wait_window "Open Log")
    type_text "$dialog" "$1"
    keys "$dialog" Return
}
open_log "$WORK/$current"
review=$(wait_window "Log Review - $current")
sleep 2
screenshot "$review" review-current
check_traces "$ARTIFACTS/review-current.png" "0,90,200"
sleep 3
screenshot "$review" review-current-later
! same_plot "$ARTIFACTS/review-current.png" "$ARTIFACTS/review-current-later.png" ||
    fail "the rows the log took meanwhile did not show"

[ "$(csv_files)" = "$current" ] || fail "opening the log being written began another: $(csv_files)"

open_log "$day"
reviewed=$(wait_window "Log Review - 20261214 000000.csv")
sleep 4
screenshot "$reviewed" review-day
check_traces "$ARTIFACTS/review-day.png" "0,90,200"
: | xclip -selection clipboard >/dev/null 2>&1
keys "$reviewed" ctrl+c
timeout 20 xclip -o -selection clipboard >"$WORK/table.tsv" 2>/dev/null || true
python3 "$(dirname "$0")/check-review-table.py" "$day" "$WORK/table.tsv" ||
    fail "the copied table: $(cat "$WORK/table.tsv")"
echo "review: the current log's new rows arrived; the day's table equals the exact reference"

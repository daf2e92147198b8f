#!/usr/bin/env bash
# An alarm from end to end: the simulated board holds AIM7 at 2800 counts and steps it to 3500
# for four seconds, fifteen seconds after it is loaded. A high limit of 3000 with a deadband of 10
# is typed into the Alarms window (a text that cannot be used turns its field maroon first), the
# board is logged at 0.5 s, and the alarm is said, counted in the title, coloured in the Alarms
# window and the Live View, back, and acknowledged with Alt+K; a note from the Live View; then the
# run's diary holds every line, the alarm's with its channel and value; and the review of the log
# marks the alarm's span in AIM7's lane and lists the diary's events.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1 TRIVDRV_SIM_STEP=11,15000,4000,3500
loaded=$(date +%s.%N)
start_and_configure
keys "$config" ctrl+a 5 Home 0 period
keys "$main" alt+m
alarms=$(wait_window Alarms)
sleep 0.3
# AIM7's row (channel 11): its high limit, then its deadband, by a click in each.
row_middle=$((28 + 11 * 26 + 10))
xdotool mousemove --sync --window "$alarms" 300 "$row_middle" click 1
type_text "$alarms" 3000
xdotool mousemove --sync --window "$alarms" 380 "$row_middle" click 1
type_text "$alarms" abc
screenshot "$alarms" alarms-window-invalid
[ "$(pixel "$ARTIFACTS/alarms-window-invalid.png" 415 "$row_middle")" = "128,0,0" ] ||
    fail "a deadband of abc is not maroon: $(pixel "$ARTIFACTS/alarms-window-invalid.png" 415 "$row_middle")"
keys "$alarms" ctrl+a 1 0 Tab
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")

# While the step lasts: the alarm is on, nobody has seen it.
until_after() { sleep "$(echo "$loaded + $1 - $(date +%s.%N)" | bc | sed 's/^-.*/0/')"; }
until_after 17.5
title=$(xdotool getwindowname "$main")
[ "$title" = "Quenlo - 1 alarm on, 1 not acknowledged" ] || fail "title while on: $title"
screenshot "$alarms" alarms-window-on
state_pixel() { pixel "$ARTIFACTS/$1.png" 740 "$row_middle"; }
[ "$(state_pixel alarms-window-on)" = "192,0,0" ] || fail "AIM7's state is not red: $(state_pixel alarms-window-on)"

# Back, still not acknowledged: amber in the Alarms window and on AIM7's heading in the Live View.
until_after 21
title=$(xdotool getwindowname "$main")
[ "$title" = "Quenlo - 1 alarm not acknowledged" ] || fail "title once back: $title"
screenshot "$alarms" alarms-window-back
[ "$(state_pixel alarms-window-back)" = "255,192,0" ] || fail "AIM7's state is not amber: $(state_pixel alarms-window-back)"
screenshot "$view" live-view-alarm-back
heading=$(pixel "$ARTIFACTS/live-view-alarm-back.png" 100 $((26 + 12 * 16 + 8)))
[ "$heading" = "255,192,0" ] || fail "AIM7's heading in the Live View is not amber: $heading"

keys "$alarms" alt+k
title=$(xdotool getwindowname "$main")
[ "$title" = "Quenlo" ] || fail "title once acknowledged: $title"
keys "$view" alt+n
note=$(wait_window Note)
type_text "$note" 'valve, "2" opened'
keys "$note" Return
keys "$main" alt+s
log=$(copy_message_log "$main")
echo "$log" | grep -qE '^AIM7 above 3000 since [0-9:]{8} \(3500\.0000000\)$' || fail "no alarm line: $log"
echo "$log" | grep -qE '^AIM7 back below 2990 at [0-9:]{8}, after 0:00:0[345]$' || fail "no back line: $log"
echo "$log" | grep -qx 'Alarms acknowledged' || fail "no acknowledged line: $log"
echo "$log" | grep -qE '^Note at [0-9:]{8}: valve, "2" opened$' || fail "no note line: $log"

# Stopped, the diary flushes each row as it comes: it is read as the program runs on.
diary=$(diary_files)
[ "$(echo "$diary" | wc -l)" -eq 1 ] || fail "expected one diary: $diary"
python3 - "$diary" "$log" <<'PY'
import csv, io, sys
raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"\xef\xbb\xbf\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n"), raw[:80]
rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))[1:]
log = sys.argv[2].splitlines()
kinds = [(r[2], r[3], r[4]) for r in rows if r[2] != "Message"]
assert kinds == [("Alarm", "AIM7", "3500.0000000"), ("Back", "AIM7", "2800.0000000"),
                 ("Acknowledged", "", ""), ("Note", "", "")], kinds
note = [r for r in rows if r[2] == "Note"][0]
assert note[5] == 'valve, "2" opened', note
messages = [r[5] for r in rows if r[2] == "Message"]
assert messages[0] == "Vortane slice in Windows for Mervale", messages
assert "Acquiring..." in messages and messages[-1].startswith("Current log ended with "), messages
# Every line of the message log is in the diary, in order; the note as it was written.
said = [l for l in log if not l.startswith("Note at ")]
assert [r[5] for r in rows if r[2] != "Note"] == said, ([r[5] for r in rows], said)
print(f"{len(rows)} diary rows")
PY

# The review of the log: AIM7 ticked, its lane holds the alarm's span as a light red band, the
# time axis the events' marks, and the list at the right the diary's lines.
log_file=$(csv_files)
keys "$view" alt+p
dialog=$(wait_window "Open Log")
type_text "$dialog" "$WORK/$log_file"
keys "$dialog" Return
review=$(wait_window "Log Review - $log_file")
sleep 2
xdotool mousemove --sync --window "$review" 15 $((26 + 12 * 16 + 8)) click 1
sleep 1
screenshot "$review" review-with-diary
band=$(count_colour "$ARTIFACTS/review-with-diary.png" 255,215,215 584x230+8+310)
[ "$band" -gt 200 ] || fail "no alarm band in the review's plot ($band pixels)"
marks=$(count_colour "$ARTIFACTS/review-with-diary.png" 255,0,255 584x240+8+310)
[ "$marks" -gt 5 ] || fail "no events marked on the review's time axis ($marks pixels)"
# The list at the right holds lines of text: dark pixels where an empty list has none.
text=$(convert "$ARTIFACTS/review-with-diary.png" -crop 280x200+612+30 -colorspace gray \
    -threshold 50% -negate -format '%[fx:int(mean*w*h)]' info:)
[ "$text" -gt 100 ] || fail "the review's list of the diary's events is empty ($text dark pixels)"
echo "alarm said, shown, acknowledged, filed and reviewed"

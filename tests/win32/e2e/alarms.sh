#!/usr/bin/env bash
# The alarms on Windows, on the steady simulated board (AIM7 at 2800.0000000): Alt+M opens the
# Alarms window; a high limit of 2500 typed into AIM7's row and Enter; a limit of abc maroon;
# acquiring at 0.5 s turns AIM7's alarm on (the message log's line, the main window's title, the
# state in red), Alt+K acknowledges it. Then the Live View's Note...: the records go on while its
# window is open, and Enter writes the note to the message log.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1  # inputs without drift or noise, so every value is known
start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
keys "$main" alt+m
alarms=$(wait_window Alarms)
sleep 0.5

# The window's client area begins below its caption: where in the screenshot its point ($1, $2)
# is, from the difference of the two sizes (the frame's sides alike, the caption above).
read -r outer_w outer_h < <(xdotool getwindowgeometry "$alarms" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
border=$(((outer_w - 752) / 2))
caption=$((outer_h - 407 - border))
at() { echo "$(($1 + border)) $(($2 + caption))"; }
# AIM7 is the 12th row (top 28 + 11 * 26 = 314); its fields from the left: low limit at 84,
# high limit at 284; its state at 484, 260 wide.
click_at() {
    # shellcheck disable=SC2046  # two numbers
    xdotool mousemove --sync --window "$alarms" $(at "$1" "$2") click 1
    sleep 0.5
}
field_colour() {
    screenshot "$alarms" "$1"
    # shellcheck disable=SC2046
    pixel "$ARTIFACTS/$1.png" $(at "$2" 324)
}

click_at 340 324  # AIM7's high limit, right of any text
type_text "$alarms" 2500
keys "$alarms" Return
click_at 140 324  # AIM7's low limit
normal=$(field_colour low-limit-empty 150)
type_text "$alarms" abc
[ "$(field_colour low-limit-abc 150)" = "128,0,0" ] || fail "a limit of abc is not maroon: $(field_colour low-limit-abc 150)"
keys "$alarms" BackSpace BackSpace BackSpace
[ "$(field_colour low-limit-cleared 150)" = "$normal" ] || fail "the emptied field stayed coloured"
keys "$alarms" Tab  # left: no low limit, as it was
[ "$(field_colour high-limit-2500 350)" = "$normal" ] || fail "a high limit of 2500 is coloured"
state_before=$(field_colour state-before 730)

activate "$main" 160 60
paste_interval 0.5
activate "$main" 160 60
keys "$main" alt+a
sleep 3
title=$(xdotool getwindowname "$main")
[ "$title" = "Quenlo - 1 alarm on, 1 not acknowledged" ] || fail "the title with the alarm on: '$title'"
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
grep -Eq '^AIM7 above 2500 since [0-2][0-9]:[0-5][0-9]:[0-5][0-9] \(2800\.0000000\)$' <<<"$log" ||
    fail "no line of AIM7's alarm in the message log:
$log"
[ "$(grep -c 'AIM7 above' <<<"$log")" -eq 1 ] || fail "AIM7's alarm said more than once:
$log"
keys "$main" alt+m
[ "$(field_colour state-on 730)" = "192,0,0" ] || fail "AIM7's state is not red: $(field_colour state-on 730) (before: $state_before)"
click_at 40 324  # AIM7's heading: the window is active, the focus back in the field
keys "$alarms" alt+k
sleep 0.5
title=$(xdotool getwindowname "$main")
[ "$title" = "Quenlo - 1 alarm on" ] || fail "the title after Alt+K: '$title'"
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
[ "$(tail -n 1 <<<"$log")" = "Alarms acknowledged" ] || fail "the last line after Alt+K:
$log"

# The note's window is modal to the Live View; the main window's timer goes on meanwhile, and
# with it the records.
keys "$main" alt+l
view=$(wait_window "Live View")
activate "$view" 300 10
keys "$view" alt+n
note=$(wait_window Note)
file=$(csv_files)
[ "$(echo "$file" | wc -l)" -eq 1 ] && [ -n "$file" ] || fail "expected one log file: $file"
rows=$(wc -l <"$file")
sleep 2
[ "$(wc -l <"$file")" -gt "$rows" ] || fail "no record while the note's window was open"
type_text "$note" "valve 3 opened"
screenshot "$note" note-typed
# Wine takes the closed window off the display a moment later.
note_closed() {
    for _ in $(seq 50); do
        [ -z "$(windows_titled Note)" ] && return 0
        sleep 0.1
    done
    fail "$1 left the note's window open"
}
keys "$note" Return
note_closed Enter
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
# The last line but for a gap in the scans: Wine with no window manager waits two seconds for
# one as it takes a window off the display, which the next scan may tell.
grep -Eq '^Note at [0-2][0-9]:[0-5][0-9]:[0-5][0-9]: valve 3 opened$' <<<"$(grep -v '^No scans from' <<<"$log" | tail -n 1)" ||
    fail "the note is not the message log's last line:
$log"
# Escape writes nothing, whatever was typed.
activate "$view" 300 10
keys "$view" alt+n
note=$(wait_window Note)
type_text "$note" "not this one"
keys "$note" Escape
note_closed Escape
activate "$main" 160 60
after=$(copy_message_log "$main" | tr -d '\r')
[ "$(grep -c '^Note at' <<<"$after")" -eq 1 ] && ! grep -q 'not this one' <<<"$after" ||
    fail "Escape wrote to the message log:
$after"

# The run's diary beside the log: every line of the message log, the alarm with its channel and
# value, and the note as it was written. Stopped, each row is flushed as it comes.
activate "$main" 160 60
keys "$main" alt+s
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
diary=$(diary_files)
[ "$(echo "$diary" | wc -l)" -eq 1 ] && [ -n "$diary" ] || fail "expected one diary: $diary"
python3 - "$diary" "$log" <<'PY' || fail "the diary: $(cat "$diary")"
import csv, io, sys
raw = open(sys.argv[1], "rb").read()
assert raw.startswith(b"\xef\xbb\xbf\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n"), raw[:80]
rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))[1:]
kinds = [(r[2], r[3], r[4], r[5]) for r in rows if r[2] != "Message"]
assert kinds[0][:3] == ("Alarm", "AIM7", "2800.0000000"), kinds
assert kinds[1:] == [("Acknowledged", "", "", "Alarms acknowledged"), ("Note", "", "", "valve 3 opened")], kinds
said = [l for l in sys.argv[2].splitlines() if not l.startswith("Note at ")]
assert [r[5] for r in rows if r[2] != "Note"] == said, ([r[5] for r in rows], said)
PY
echo "alarms: the limit typed, maroon on abc, AIM7's alarm said, titled, red and acknowledged; a note written while acquiring; all of it in the run's diary"

#!/usr/bin/env bash
# Saving what the Live View shows on Windows: after a few seconds of logging at 0.5 s and Stop,
# Save Rows... (Alt+V) opens the system's save dialog in the log folder with the span's name,
# and Return there saves the rows the plot shows, which are the log's own bytes, the whole run
# being inside the span of ten minutes; Save Picture... (Alt+C) likewise saves a PNG of the
# plot's size that equals, pixel for pixel, the plot in a screenshot of the window. The message
# log says both.
source "$(dirname "$0")/lib.sh"
start_acquiring 0.5
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 4
activate "$main" 160 60
keys "$main" alt+s
sleep 1
log=$(csv_files)
[ "$(echo "$log" | wc -l)" -eq 1 ] && [ -n "$log" ] || fail "expected one log file: $log"

# The dialog offers "YYYYMMDD HHMMSS to YYYYMMDD HHMMSS.EXT" in the log folder: Return takes it.
save_offered() {
    activate "$view" 300 10
    keys "$view" "$1"
    local dialog
    dialog=$(wait_window "$2")
    sleep 1
    keys "$dialog" Return
    for _ in $(seq 100); do
        saved=$(find . -maxdepth 1 -regextype posix-extended \
            -regex "\./[0-9]{8} [0-9]{6} to [0-9]{8} [0-9]{6}\.$3" -printf '%f\n')
        [ -n "$saved" ] && [ -z "$(windows_titled "$2")" ] && return 0
        sleep 0.1
    done
    fail "no file saved with the span's name as .$3: $(ls)"
}
save_offered alt+v "Save Rows" csv
rows=$saved
sleep 1  # the save's slices, between the window's other messages
cmp -s "$log" "$rows" || fail "the rows saved differ from the log's: $(diff <(cat "$log") <(cat "$rows") | head)"

save_offered alt+c "Save Picture" png
picture=$saved
sleep 1
screenshot "$view" save-live-view
cp "$picture" "$ARTIFACTS/save-picture.png"
# The plot control fills the window below (8, 310) but for 8 pixels: 584 x 254 as the window opens;
# the screenshot's origin may sit a frame's width from the client area's, so the picture is
# looked for near there.
read -r width height < <(identify -format '%w %h\n' "$picture")
[ "$width" = 584 ] && [ "$height" = 254 ] || fail "the picture is $width x $height, not 584 x 254"
convert "$picture" -depth 8 rgb:"$WORK/picture.rgb"
read -r shotWidth shotHeight < <(identify -format '%w %h\n' "$ARTIFACTS/save-live-view.png")
convert "$ARTIFACTS/save-live-view.png" -depth 8 rgb:"$WORK/shot.rgb"
python3 - "$WORK/picture.rgb" "$width" "$height" "$WORK/shot.rgb" "$shotWidth" "$shotHeight" <<'PY' ||
import sys
picture, w, h = open(sys.argv[1], "rb").read(), int(sys.argv[2]), int(sys.argv[3])
shot, sw, sh = open(sys.argv[4], "rb").read(), int(sys.argv[5]), int(sys.argv[6])
rows = [picture[y * w * 3:(y + 1) * w * 3] for y in range(h)]
for dy in range(-40, 41):
    for dx in range(-20, 21):
        x, y = 8 + dx, 310 + dy
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            continue
        if all(shot[((y + r) * sw + x) * 3:((y + r) * sw + x + w) * 3] == rows[r] for r in range(h)):
            print(f"the picture equals the screenshot's plot at ({x}, {y})")
            sys.exit(0)
sys.exit(1)
PY
    fail "the picture saved is not the plot as the window shows it"

activate "$main" 160 60
messages=$(copy_message_log "$main")
grep -q "Saved [0-9,]* rows to $rows" <<<"$messages" || fail "the message log: $messages"
grep -q "Saved the picture to $picture" <<<"$messages" || fail "the message log: $messages"
echo "save: the Live View's rows saved as the log's bytes, its picture as the plot shown"

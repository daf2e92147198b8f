#!/usr/bin/env bash
# Saving what the plot windows show, through Qt's own save dialog typed at: while Quenlo logs at
# 0.2 s, Save Rows... (Alt+V) in the Live View over the whole run saves the log's header and its
# rows from the first on, byte for byte; once stopped, Save Picture... (Alt+C) saves the plot as
# a PNG of the plot control's size equal to the window's own screenshot of it, and Ctrl+Shift+C
# copies the same picture. Then the same in a review window opened on the log, whose whole span
# saves the log as it is.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
mkdir "$WORK/saved"  # the saved files apart from the log
start_and_configure
keys "$config" ctrl+a 2 Home 0 period
keys "$main" alt+a
keys "$main" alt+l
view=$(wait_window "Live View")
sleep 3
log=$(csv_files)
[ "$(echo "$log" | wc -l)" -eq 1 ] && [ -n "$log" ] || fail "expected one log file: $log"

# Alt+$2 in window $1, then the save dialog titled $3 answered with the whole path $4 and Return;
# waits for the file to be there.
save_as() {
    keys "$1" "alt+$2"
    local dialog
    dialog=$(wait_window "$3")
    keys "$dialog" ctrl+a
    type_text "$dialog" "$4"
    keys "$dialog" Return
    for _ in $(seq 50); do
        [ -s "$4" ] && return 0
        sleep 0.1
    done
    fail "$3 saved nothing at $4"
}

# Picture $1 (a saved PNG) is $2 ("WxH") in size, equals the plot control cropped at ($3, $4)
# from a screenshot of window $5 (named $6), and equals the picture copied with Ctrl+Shift+C.
check_picture() {
    local png=$1 size=$2 left=$3 top=$4 window=$5 name=$6
    [ "$(identify -format '%wx%h' "$png")" = "$size" ] ||
        fail "$name: the picture is $(identify -format '%wx%h' "$png"), the plot $size"
    screenshot "$window" "$name"
    convert "$ARTIFACTS/$name.png" -crop "$size+$left+$top" +repage "$WORK/$name-plot.png"
    [ "$(compare -metric AE "$png" "$WORK/$name-plot.png" null: 2>&1)" = 0 ] ||
        fail "$name: the picture is not the plot as shown"
    : | xclip -selection clipboard >/dev/null 2>&1
    keys "$window" ctrl+shift+c
    timeout 20 xclip -o -selection clipboard -t image/png >"$WORK/$name-copied.png" 2>/dev/null || true
    [ "$(compare -metric AE "$png" "$WORK/$name-copied.png" null: 2>&1)" = 0 ] ||
        fail "$name: the copied picture is not the plot as shown"
}

# The Live View over the whole run (Alt+S, End: the span's last entry), following the records.
keys "$view" alt+s End
sleep 0.5
save_as "$view" v "Save Rows" "$WORK/saved/live.csv"
python3 "$here/check-saved-rows.py" "$log" "$WORK/saved/live.csv" || fail "the Live View's rows"
keys "$main" alt+s
sleep 0.5
save_as "$view" c "Save Picture" "$WORK/saved/live.png"
check_picture "$WORK/saved/live.png" 584x254 8 310 "$view" save-live-view
said=$(copy_message_log "$main")
grep -Eq "^Saved [0-9,]+ rows to live\.csv$" <<<"$said" || fail "no rows saved said: $said"
grep -q "^Saved the picture to live\.png$" <<<"$said" || fail "no picture saved said: $said"

# The log in a review window, over its whole span: the log as it is.
keys "$view" alt+p
dialog=$(wait_window "Open Log")
type_text "$dialog" "$WORK/$log"
keys "$dialog" Return
review=$(wait_window "Log Review - $log")
sleep 1.5
keys "$review" alt+s End
sleep 0.5
save_as "$review" v "Save Rows" "$WORK/saved/review.csv"
python3 "$here/check-saved-rows.py" "$log" "$WORK/saved/review.csv" whole || fail "the review's rows"
save_as "$review" c "Save Picture" "$WORK/saved/review.png"
check_picture "$WORK/saved/review.png" 584x258 8 310 "$review" save-review
echo "save: the rows of each window's span are the log's byte for byte; each picture is the plot as shown"

#!/usr/bin/env bash
# Publishing on Windows, as far as a build without an MQTT client library goes: Alt+B opens the
# Publish window from the main window; the broker, the user name and the password typed into their
# fields, each taken when the operator leaves it; the password masked (the field will not copy
# it); ticking Publish with a broker says in the message log that publishing stopped and why,
# and the password is in no line of it.
source "$(dirname "$0")/lib.sh"
start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.5

# A port nobody listens on: a build that has a client library finds no broker there.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The window's client area (420 x 170) begins below its caption, inside its frame: where in a
# screenshot its points are.
read -r outer_w outer_h < <(xdotool getwindowgeometry "$publish" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
border=$(((outer_w - 420) / 2))
caption=$((outer_h - 170 - border))
click_at() { publish_click "$publish" "$1" "$2"; }
# The fields' rows are 28 pixels apart from 8, 22 high; each is clicked right of its text.
field_row() { echo $((19 + $1 * 28)); }
copy_field() {
    click_at 400 "$(field_row "$1")"
    : | xclip -selection clipboard >/dev/null 2>&1
    keys "$publish" ctrl+a ctrl+c
    timeout 20 xclip -o -selection clipboard 2>/dev/null || true
}

click_at 400 "$(field_row 0)"
type_text "$publish" "127.0.0.1:$port"
keys "$publish" Tab
click_at 400 "$(field_row 2)"
type_text "$publish" "logger"
keys "$publish" Tab
type_text "$publish" "s3cret-pass"
keys "$publish" Tab
screenshot "$publish" publish-typed

[ "$(copy_field 0)" = "127.0.0.1:$port" ] || fail "the broker field holds '$(copy_field 0)'"
prefix=$(copy_field 1)
[[ "$prefix" == quenlo/?* ]] || fail "the prefix field holds '$prefix', not quenlo/ and the computer's name"
[ "$(copy_field 2)" = "logger" ] || fail "the user name field holds '$(copy_field 2)'"
# The password field shows what was typed as marks, and does not give it away.
copied=$(copy_field 3)
dark=$(convert "$ARTIFACTS/publish-typed.png" -crop "200x14+$((120 + border))+$(($(field_row 3) - 7 + caption))" -colorspace gray -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:)
[ "$dark" -gt 0 ] || fail "the password field shows nothing typed"
! grep -q 's3cret' <<<"$copied" || fail "the password field copied the password: '$copied'"
[ "$(xdotool getwindowname "$publish")" = "Publish" ] || fail "the window's title"

click_at 130 130  # the Publish tick box
if grep -q 'this build of Quenlo has no MQTT client library' "$QUENLO"; then
    reason='this build of Quenlo has no MQTT client library'
else
    reason='.+'
fi
line=""
for _ in $(seq 20); do
    activate "$main" 160 60
    log=$(copy_message_log "$main" | tr -d '\r')
    line=$(grep -E "^Publishing to 127\.0\.0\.1:$port stopped: $reason\$" <<<"$log" || true)
    [ -n "$line" ] && break
    sleep 0.5
done
[ -n "$line" ] || fail "no line of publishing stopped in the message log:
$log"
! grep -q 's3cret' <<<"$log" || fail "the password is in the message log:
$log"
echo "publish: Alt+B opened the window, the fields took their text, the password masked; ticked: '$line'"

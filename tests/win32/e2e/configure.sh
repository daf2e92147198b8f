#!/usr/bin/env bash
# The configuration window on Windows, by the keyboard: the Up key in the interval field, a text
# that is not a number turning the field maroon and Up clearing it, and Tab into a scale field
# selecting nothing; Ctrl+A selecting the whole text of either kind of field.
source "$(dirname "$0")/lib.sh"
start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
keys "$main" alt+c
config=$(wait_window ConfigForm)
activate "$config" 30 250  # a channel caption: the focus goes back to the interval field

# The field's whole text, copied with the keyboard.
interval_text() {
    : | xclip -selection clipboard >/dev/null 2>&1
    keys "$config" Home shift+End ctrl+c End
    timeout 20 xclip -o -selection clipboard 2>/dev/null || true
}
field_colour() {
    screenshot "$config" "$1"
    pixel "$ARTIFACTS/$1.png" 51 44  # inside the field, right of its text
}

keys "$config" Up
[ "$(interval_text)" = "180.1" ] || fail "Up from 180.0 gave '$(interval_text)'"
normal=$(field_colour interval-valid)

printf 'abc' | xclip -selection clipboard >/dev/null 2>&1
keys "$config" Home shift+End ctrl+v
[ "$(field_colour interval-invalid)" = "128,0,0" ] || fail "an interval of abc is not maroon: $(field_colour interval-invalid)"
keys "$config" Up
[ "$(interval_text)" = "180.2" ] || fail "Up after abc gave '$(interval_text)'"
[ "$(field_colour interval-valid-again)" = "$normal" ] || fail "Up left the field coloured"

# Tab passes the arrows by: channel 0's Tare button, then its scale field, which selects nothing
# on entry, so a copy finds nothing to take.
printf 'nothing selected' | xclip -selection clipboard >/dev/null 2>&1
keys "$config" Tab Tab ctrl+c
copied=$(timeout 20 xclip -o -selection clipboard 2>/dev/null || true)
[ "$copied" = "nothing selected" ] || fail "Tab into the scale field selected '$copied'"

# Ctrl+A selects a field's whole text, as an operator's hands expect of any field.
select_all_and_copy() {
    : | xclip -selection clipboard >/dev/null 2>&1
    keys "$config" "$@" ctrl+a ctrl+c
    timeout 20 xclip -o -selection clipboard 2>/dev/null || true
}
copied=$(select_all_and_copy End)
[ "$copied" = "1400" ] || fail "Ctrl+A in the scale field selected '$copied'"
copied=$(select_all_and_copy shift+Tab shift+Tab End)
[ "$copied" = "180.2" ] || fail "Ctrl+A in the interval field selected '$copied'"
echo "configuration window: Up, maroon and back, no selection on entry, Ctrl+A"

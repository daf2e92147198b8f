#!/usr/bin/env bash
# Awake while acquiring, on Linux: under a mock logind on a private system bus, Acquire takes an
# inhibitor lock ("sleep:idle", "Quenlo", "Logging", "block") and Stop lets it go; without a
# logind, Acquire says once that the computer may sleep, and logging goes on.
source "$(dirname "$0")/lib.sh"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus" >/dev/null 2>&1 &
BUS_PID=$!
MOCK_PID=""
trap 'kill $MOCK_PID $BUS_PID 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 50); do [ -s "$WORK/bus" ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
/usr/bin/python3 -m dbusmock --system --template logind >"$WORK/mock.log" 2>&1 &
MOCK_PID=$!
inhibitors() {
    /usr/bin/python3 -c '
import dbus
manager = dbus.Interface(dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1"), "org.freedesktop.login1.Manager")
for what, who, why, mode, uid, pid in manager.ListInhibitors():
    print(what, who, why, mode, sep="|")'
}
for _ in $(seq 100); do inhibitors >/dev/null 2>&1 && break; sleep 0.1; done
inhibitors >/dev/null || fail "the mock logind did not start: $(cat "$WORK/mock.log")"

start_x
start_quenlo
main=$(wait_window Quenlo)
[ -z "$(inhibitors)" ] || fail "a lock before Acquire: $(inhibitors)"
keys "$main" alt+a
sleep 0.5
held=$(inhibitors)
[ "$held" = "sleep:idle|Quenlo|Logging|block" ] || fail "while acquiring, the inhibitors: '$held'"
echo "while acquiring: What|Who|Why|Mode = $held"
keys "$main" alt+s
sleep 0.5
[ -z "$(inhibitors)" ] || fail "a lock after Stop: $(inhibitors)"
echo "after Stop: no lock"
log=$(copy_message_log "$main")
grep -q "may sleep" <<<"$log" && fail "said it may sleep with a logind there: $log"

# Without a logind on the bus: the line, once at each Acquire, and the records go on.
kill "$MOCK_PID"
wait "$MOCK_PID" 2>/dev/null || true
MOCK_PID=""
keys "$main" alt+a
sleep 1.5
keys "$main" alt+s
log=$(copy_message_log "$main")
[ "$(grep -c '^This computer may sleep while logging$' <<<"$log")" -eq 1 ] || fail "message log without a logind:
$log"
echo "without a logind: said once, and logging went on"

#!/usr/bin/env bash
# Publishing on Windows to a real Mosquitto (Linux's own, which the program under Wine reaches
# at 127.0.0.1), as tests/e2e/publish.sh does on Linux: the broker, a prefix, the user and the
# password typed into the Publish window, Publish ticked, the simulated board logged at 0.1 s
# with a subscriber recording. Every record reaches the broker with the log's row value for
# value, numbered 1 to N without a gap; the broker stopped for 20 s and started again loses none
# of them, and the message log says the outage and its end. Killed, the program leaves "offline"
# (its will) on the status topic.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
BROKER_DIR="$WORK/broker"
mkdir "$BROKER_DIR"
source "$here/../../publish/broker.sh"
stop_all() {
    stop_subscribers
    stop_broker
    cleanup_wine
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"
prefix=e2e/xp3

start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
paste_interval 0.1
activate "$main" 160 60
keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.5
# The window's client area is 420 x 170.
publish_click() { click_client "$publish" 420 170 "$@"; }
# The fields' rows are 28 pixels apart from 8, 22 high; each is clicked right of its text.
publish_click 400 19
type_text "$publish" "127.0.0.1:$BROKER_PORT"
publish_click 400 47
keys "$publish" ctrl+a
type_text "$publish" "$prefix"
publish_click 400 75
type_text "$publish" "$BROKER_USER"
keys "$publish" Tab
type_text "$publish" "$BROKER_PASSWORD"
keys "$publish" Tab
screenshot "$publish" publish-broker-window
subscribe "$prefix" "$WORK/before.txt"
sleep 0.5
publish_click 130 130  # the Publish tick box
activate "$main" 160 60
keys "$main" alt+a
sleep 10

# The outage: 20 s without a broker, and a subscriber of its own once it is back (the broker
# keeps nothing across a restart).
stop_broker
sleep 20
start_broker "$BROKER_PORT" || fail "Mosquitto did not start again: $(cat "$BROKER_DIR/mosquitto.log")"
subscribe "$prefix" "$WORK/after.txt"
sleep 3
activate "$main" 160 60
keys "$main" alt+s
log_file=$(csv_files)
[ "$(echo "$log_file" | wc -l)" -eq 1 ] && [ -n "$log_file" ] || fail "expected one log file: $log_file"
rows=$(($(wc -l <"$log_file") - 1))
newest=""
for _ in $(seq 450); do
    newest=$(sed -n 's/.*"record":\([0-9]*\),.*/\1/p' "$WORK/after.txt" | tail -n 1)
    [ -n "$newest" ] && [ "$newest" -ge "$rows" ] && break
    sleep 0.1
done
[ "${newest:-0}" -ge "$rows" ] || fail "the records after the outage did not come: newest ${newest:-none} of $rows"
sleep 1
status=$(retained "$prefix/status")
run=$(retained "$prefix/run")
activate "$main" 160 60
log=$(copy_message_log "$main" | tr -d '\r')
python3 "$here/../../e2e/check-published.py" "$log_file" "$WORK/before.txt" "$WORK/after.txt" \
    "$prefix" "$BROKER_PORT" "$log" "$status" "$run" || fail "the records at the broker:
$log"

# Killed: the broker says "offline" for it, retained. Under Wine the program is a process of
# its own, named after quenlo.exe; its socket is closed by the system, without a word from it.
subscribe "$prefix" "$WORK/will.txt"
sleep 0.5
pkill -9 -f 'quenlo\.exe' || fail "no quenlo.exe process to kill"
wait "$QUENLO_PID" 2>/dev/null || true
QUENLO_PID=""
for _ in $(seq 50); do
    grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" && break
    sleep 0.1
done
grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" || fail "no offline after the kill: $(cat "$WORK/will.txt")"
[ "$(retained "$prefix/status")" = "1	offline" ] || fail "offline not retained"
echo "published from Windows: $rows records through a 20 s outage, and the will"

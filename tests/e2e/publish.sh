#!/usr/bin/env bash
# Publishing from end to end, to a real Mosquitto that takes one user with a password: the
# broker, the user and the password typed into the Publish window, Publish ticked, the simulated
# board logged at 0.1 s with a subscriber recording. Every record reaches the broker with the
# log's row value for value, numbered 1 to N without a gap; "online" and the run's state are
# retained. The broker is stopped for 20 s and started again while acquiring: every record still
# arrives, in order, and the message log says the outage and its end. Killed, the program leaves
# "offline" (its will) on the status topic.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
BROKER_DIR="$WORK/broker"
mkdir "$BROKER_DIR"
source "$here/../publish/broker.sh"
stop_all() {
    stop_subscribers
    stop_broker
    cleanup
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"
prefix=e2e/pc7

start_and_configure
keys "$config" ctrl+a 1 Home 0 period
keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.3
type_text "$publish" "127.0.0.1:$BROKER_PORT"
keys "$publish" Tab ctrl+a
type_text "$publish" "$prefix"
keys "$publish" Tab
type_text "$publish" "$BROKER_USER"
keys "$publish" Tab
type_text "$publish" "$BROKER_PASSWORD"
keys "$publish" Tab
screenshot "$publish" publish-window
subscribe "$prefix" "$WORK/before.txt"
sleep 0.5
keys "$publish" alt+p
keys "$main" alt+a
sleep 10

# The outage: 20 s without a broker, and a subscriber of its own once it is back (the broker
# keeps nothing across a restart).
stop_broker
sleep 20
start_broker "$BROKER_PORT" || fail "Mosquitto did not start again: $(cat "$BROKER_DIR/mosquitto.log")"
subscribe "$prefix" "$WORK/after.txt"
# A few seconds more of records while the publisher waits to try again (1, 2, 4, 8 and 16 s after
# the outage began), then stopped: every record of the log is to come.
sleep 3
keys "$main" alt+s
log_file=$(csv_files)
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
log=$(copy_message_log "$main")

python3 "$here/check-published.py" "$log_file" "$WORK/before.txt" "$WORK/after.txt" "$prefix" "$BROKER_PORT" \
    "$log" "$status" "$run" || fail "the records at the broker"

# Killed: the broker says "offline" for it, retained.
subscribe "$prefix" "$WORK/will.txt"
sleep 0.5
kill -9 "$QUENLO_PID"
wait "$QUENLO_PID" 2>/dev/null || true
QUENLO_PID=""
for _ in $(seq 50); do
    grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" && break
    sleep 0.1
done
grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" || fail "no offline after the kill: $(cat "$WORK/will.txt")"
[ "$(retained "$prefix/status")" = "1	offline" ] || fail "offline not retained"
echo "published, through an outage, and the will"

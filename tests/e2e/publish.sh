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

broker_outage "$prefix" "$WORK/after.txt" ||
    fail "Mosquitto did not start again: $(cat "$BROKER_DIR/mosquitto.log")"
# A few seconds more of records while the publisher waits to try again (1, 2, 4, 8 and 16 s after
# the outage began), then stopped: every record of the log is to come.
sleep 3
keys "$main" alt+s
log_file=$(csv_files)
rows=$(($(wc -l <"$log_file") - 1))
waited=$(wait_for_record "$WORK/after.txt" "$rows") || fail "the records after the outage did not come: $waited"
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
waited=$(wait_for_offline "$WORK/will.txt" "$prefix") || fail "after the kill: $waited"
echo "published, through an outage, and the will"

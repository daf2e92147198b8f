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
publish_fields "$publish" "127.0.0.1:$BROKER_PORT" "$prefix" "$BROKER_USER" "$BROKER_PASSWORD"
screenshot "$publish" publish-broker-window
subscribe "$prefix" "$WORK/before.txt"
sleep 0.5
publish_click "$publish" 130 130  # the Publish tick box
activate "$main" 160 60
keys "$main" alt+a
sleep 10

broker_outage "$prefix" "$WORK/after.txt" ||
    fail "Mosquitto did not start again: $(cat "$BROKER_DIR/mosquitto.log")"
sleep 3
activate "$main" 160 60
keys "$main" alt+s
log_file=$(csv_files)
[ "$(echo "$log_file" | wc -l)" -eq 1 ] && [ -n "$log_file" ] || fail "expected one log file: $log_file"
rows=$(($(wc -l <"$log_file") - 1))
waited=$(wait_for_record "$WORK/after.txt" "$rows") || fail "the records after the outage did not come: $waited"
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
waited=$(wait_for_offline "$WORK/will.txt" "$prefix") || fail "after the kill: $waited"
echo "published from Windows: $rows records through a 20 s outage, and the will"

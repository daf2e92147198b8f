#!/usr/bin/env bash
# Publishing when the broker will not have it: a wrong password, which Mosquitto refuses and the
# message log says; and a broker that takes the connection and never answers, against which the
# acquisition's ticks still come on time. How late the ticks of 10 s at 0.1 s come, without
# publishing and with the dead broker, is printed (tick-lateness.py); each run has 9.5 rows a
# second or more over its whole seconds, and none fewer than 9.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/../publish/broker.sh"
stop_all() {
    stop_broker
    cleanup
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"

# Acquires for 10 s, watching the log meanwhile; leaves what tick-lateness.py found in $ticks.
acquire_10s() {
    keys "$main" alt+a
    ticks=$(python3 "$here/tick-lateness.py" 9.5 0.1) || fail "the ticks not watched: $ticks"
    keys "$main" alt+s
}

start_and_configure
keys "$config" ctrl+a 1 Home 0 period
acquire_10s
alone=$ticks

keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.3
type_text "$publish" "127.0.0.1:$BROKER_PORT"
keys "$publish" Tab Tab
type_text "$publish" "$BROKER_USER"
keys "$publish" Tab
type_text "$publish" "not the password"
keys "$publish" Tab alt+p
sleep 2  # stopped: the window's timer alone brings the publisher's words
log=$(copy_message_log "$main")
echo "$log" | grep -qx "Publishing to 127.0.0.1:$BROKER_PORT stopped: not authorized" ||
    fail "no refusal in the message log: $log"
echo "$log" | grep -q "not the password" && fail "the password in the message log: $log"

start_dead_broker  # takes the connection and never reads a byte of it
dead_port=$DEAD_BROKER_PORT
xdotool mousemove --sync --window "$publish" 200 19 click 1
keys "$publish" ctrl+a
type_text "$publish" "127.0.0.1:$dead_port"
keys "$publish" Return
acquire_10s
slow=$ticks
compare_ticks "$alone" "$slow"
# The dead broker said once its connection's wait is over.
for _ in 1 2 3; do
    log=$(copy_message_log "$main")
    echo "$log" | grep -q "^Publishing to 127.0.0.1:$dead_port stopped: " && break
    sleep 2
done
echo "$log" | grep -q "^Publishing to 127.0.0.1:$dead_port stopped: " ||
    fail "the dead broker not said in the message log: $log"
echo "$log" | grep -q "not the password" && fail "the password in the message log: $log"
echo "refused, and on time beside a dead broker"

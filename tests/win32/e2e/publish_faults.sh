#!/usr/bin/env bash
# Publishing on Windows when the broker will not have it, as tests/e2e/publish_faults.sh does on
# Linux: a wrong password, which Mosquitto refuses and the message log says; and a broker that
# takes the connection and never answers, against which the acquisition's ticks still come on
# time. How late the ticks of 10 s at 0.1 s come, without publishing and with the dead broker,
# is printed (tick-lateness.py); each run has 9.5 rows a second or more over its whole seconds,
# and none fewer than 9.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/../../publish/broker.sh"
stop_all() {
    stop_broker
    cleanup_wine
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"

# Acquires for 10 s, watching the log meanwhile; leaves what tick-lateness.py found in $ticks.
acquire_10s() {
    activate "$main" 160 60
    keys "$main" alt+a
    ticks=$(python3 "$here/../../e2e/tick-lateness.py" 9.5 0.1) || fail "the ticks not watched: $ticks"
    keys "$main" alt+s
}

# The newest lines of the message log until one matches the extended expression $1, for up
# to $2 tries half a second apart; fails with $3 when none does.
wait_line() {
    local log=""
    for _ in $(seq "$2"); do
        activate "$main" 160 60
        log=$(copy_message_log "$main" | tr -d '\r')
        grep -Eq "$1" <<<"$log" && break
        sleep 0.5
    done
    grep -Eq "$1" <<<"$log" || fail "$3:
$log"
    ! grep -q "not the password" <<<"$log" || fail "the password in the message log:
$log"
}

start_x
start_quenlo
main=$(wait_window Quenlo)
activate "$main" 160 60
paste_interval 0.1
acquire_10s
alone=$ticks

activate "$main" 160 60
keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.5
publish_fields "$publish" "127.0.0.1:$BROKER_PORT" "" "$BROKER_USER" "not the password"
publish_click "$publish" 130 130  # the Publish tick box
# Stopped: the window's timer alone brings the publisher's words.
wait_line "^Publishing to 127\.0\.0\.1:$BROKER_PORT stopped: not authorized\$" 20 "no refusal in the message log"

start_dead_broker  # takes the connection and never reads a byte of it
dead_port=$DEAD_BROKER_PORT
publish_click "$publish" 400 19
keys "$publish" ctrl+a
type_text "$publish" "127.0.0.1:$dead_port"
keys "$publish" Return
acquire_10s
slow=$ticks
compare_ticks "$alone" "$slow"
# The dead broker said once its connection's wait is over.
wait_line "^Publishing to 127\.0\.0\.1:$dead_port stopped: " 20 "the dead broker not said in the message log"
echo "refused, and on time beside a dead broker"

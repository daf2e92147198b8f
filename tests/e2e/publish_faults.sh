#!/usr/bin/env bash
# Publishing when the broker will not have it: a wrong password, which Mosquitto refuses and the
# message log says; and a broker that takes the connection and never answers, against which the
# acquisition's ticks still come on time. The rows a second of 10 s at 0.1 s, without publishing
# and with the dead broker, are printed; each is no fewer than 90% of the schedule.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
BROKER_DIR="$WORK/broker"
mkdir "$BROKER_DIR"
source "$here/../publish/broker.sh"
dead=""
stop_all() {
    [ -n "$dead" ] && kill "$dead" 2>/dev/null || true
    stop_broker
    cleanup
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"

# Acquires for 10 s and prints the rows a second of the log it wrote, the time taken from just
# before Acquire is pressed to just before Stop is.
acquire_10s() {
    local began ended log
    began=$(date +%s.%N)
    keys "$main" alt+a
    sleep 9.5
    ended=$(date +%s.%N)
    keys "$main" alt+s
    log=$(csv_files | tail -n 1)
    python3 -c '
import sys
rows = sum(1 for _ in open(sys.argv[1], "rb")) - 1
seconds = float(sys.argv[3]) - float(sys.argv[2])
print(f"{rows / seconds:.2f} {rows} {seconds * 10:.0f}")' "$log" "$began" "$ended"
}

start_and_configure
keys "$config" ctrl+a 1 Home 0 period
read -r alone alone_rows alone_due < <(acquire_10s)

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

# A broker that takes the connection and never reads a byte of it.
dead_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(16)
held = []
while True:
    held.append(s.accept()[0])' "$dead_port" &
dead=$!
sleep 0.5
xdotool mousemove --sync --window "$publish" 200 19 click 1
keys "$publish" ctrl+a
type_text "$publish" "127.0.0.1:$dead_port"
keys "$publish" Return
read -r slow slow_rows slow_due < <(acquire_10s)
echo "rows a second at 0.1 s: $alone not publishing ($alone_rows of $alone_due), $slow with a dead broker ($slow_rows of $slow_due)"
[ "$((alone_rows * 10))" -ge "$((alone_due * 9))" ] || fail "not publishing, $alone_rows rows of $alone_due"
[ "$((slow_rows * 10))" -ge "$((slow_due * 9))" ] || fail "with a dead broker, $slow_rows rows of $slow_due"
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

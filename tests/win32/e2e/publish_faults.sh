#!/usr/bin/env bash
# Publishing on Windows when the broker will not have it, as tests/e2e/publish_faults.sh does on
# Linux: a wrong password, which Mosquitto refuses and the message log says; and a broker that
# takes the connection and never answers, against which the acquisition's ticks still come on
# time. The rows a second of 10 s at 0.1 s, without publishing and with the dead broker, are
# printed; each run has 9.5 a second or more over its whole seconds, and no second below 9.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
BROKER_DIR="$WORK/broker"
mkdir "$BROKER_DIR"
source "$here/../../publish/broker.sh"
dead=""
stop_all() {
    [ -n "$dead" ] && kill "$dead" 2>/dev/null || true
    stop_broker
    cleanup_wine
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"

# Acquires for 10 s and prints the rows a second of the newest log over its whole seconds (all
# but its first and its last), the fewest rows in one of them, and how many there were. The log's
# own seconds are the clock: under Wine a key reaches the program up to seconds late, which the
# time between the keys would count against the ticks.
acquire_10s() {
    local log
    activate "$main" 160 60
    keys "$main" alt+a
    sleep 10
    keys "$main" alt+s
    log=$(csv_files | tail -n 1)
    python3 -c '
import collections, csv, sys
with open(sys.argv[1], newline="", encoding="cp1252") as f:
    seconds = collections.Counter((r[0], r[1]) for r in list(csv.reader(f))[1:])
whole = [seconds[s] for s in sorted(seconds)][1:-1]
print(f"{sum(whole) / len(whole):.2f} {min(whole)} {len(whole)}")' "$log"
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
read -r alone alone_fewest alone_seconds < <(acquire_10s)

activate "$main" 160 60
keys "$main" alt+b
publish=$(wait_window Publish)
sleep 0.5
# The window's client area is 420 x 170; its fields' rows 28 pixels apart from 8, 22 high.
publish_click() { click_client "$publish" 420 170 "$@"; }
publish_click 400 19
type_text "$publish" "127.0.0.1:$BROKER_PORT"
publish_click 400 75
type_text "$publish" "$BROKER_USER"
keys "$publish" Tab
type_text "$publish" "not the password"
keys "$publish" Tab
publish_click 130 130  # the Publish tick box
# Stopped: the window's timer alone brings the publisher's words.
wait_line "^Publishing to 127\.0\.0\.1:$BROKER_PORT stopped: not authorized\$" 20 "no refusal in the message log"

# A broker that takes the connection and never reads a byte of it.
dead_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -c '
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(16)
held = []
while True:
    held.append(s.accept()[0])' "$dead_port" &
dead=$!
sleep 0.5
publish_click 400 19
keys "$publish" ctrl+a
type_text "$publish" "127.0.0.1:$dead_port"
keys "$publish" Return
read -r slow slow_fewest slow_seconds < <(acquire_10s)
echo "rows a second at 0.1 s: $alone not publishing (fewest $alone_fewest in $alone_seconds s), $slow with a dead broker (fewest $slow_fewest in $slow_seconds s)"
# A tick late across a second's edge moves a row to the next second; a tick missed loses it.
python3 -c 'import sys; sys.exit(not float(sys.argv[1]) >= 9.5)' "$alone" || fail "not publishing, $alone rows a second"
python3 -c 'import sys; sys.exit(not float(sys.argv[1]) >= 9.5)' "$slow" || fail "with a dead broker, $slow rows a second"
[ "$alone_fewest" -ge 9 ] || fail "not publishing, a second of $alone_fewest rows"
[ "$slow_fewest" -ge 9 ] || fail "with a dead broker, a second of $slow_fewest rows"
# The dead broker said once its connection's wait is over.
wait_line "^Publishing to 127\.0\.0\.1:$dead_port stopped: " 20 "the dead broker not said in the message log"
echo "refused, and on time beside a dead broker"

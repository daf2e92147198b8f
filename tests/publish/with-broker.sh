#!/usr/bin/env bash
# with-broker.sh PROGRAM [ARGS...]: runs the program beside a Mosquitto of its own on 127.0.0.1,
# at a port nobody else uses, that takes the one user below with its password and nobody
# without one. The program finds the port and the user in QUENLO_TEST_BROKER_PORT, _USER and
# _PASSWORD. The broker is stopped when the program ends, and its log printed if it failed.
# PROGRAM may be an emulator with its program (tests/win32/wine-run PREFIX publish_tests.exe):
# Wine hands the environment on to the Windows program, which reaches the broker at 127.0.0.1.
set -euo pipefail
dir=$(mktemp -d)
broker=""
finish() {
    [ -n "$broker" ] && kill "$broker" 2>/dev/null && wait "$broker" 2>/dev/null || true
    rm -rf "$dir"
}
trap finish EXIT
export QUENLO_TEST_BROKER_USER=quenlo QUENLO_TEST_BROKER_PASSWORD='s3cret wörd'
mosquitto_passwd -c -b "$dir/passwords" "$QUENLO_TEST_BROKER_USER" "$QUENLO_TEST_BROKER_PASSWORD"
# Started as root, Mosquitto would become the mosquitto user, who cannot read this folder.
owner=""
[ "$(id -u)" -eq 0 ] && owner="user root"
for attempt in 1 2 3; do
    # A free port, as the system hands one out; another program could take it before Mosquitto
    # does, so a broker that does not come up is tried again at another.
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$dir/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous false
password_file $dir/passwords
persistence false
log_dest file $dir/mosquitto.log
$owner
CONF
    mosquitto -c "$dir/mosquitto.conf" &
    broker=$!
    for _ in $(seq 50); do
        if mosquitto_pub -h 127.0.0.1 -p "$port" -u "$QUENLO_TEST_BROKER_USER" \
            -P "$QUENLO_TEST_BROKER_PASSWORD" -t quenlo/test/up -m up 2>/dev/null; then
            break 2
        fi
        kill -0 "$broker" 2>/dev/null || break
        sleep 0.1
    done
    kill "$broker" 2>/dev/null || true
    wait "$broker" 2>/dev/null || true
    broker=""
done
[ -n "$broker" ] || { echo "Mosquitto did not start"; cat "$dir/mosquitto.log" 2>/dev/null; exit 1; }
export QUENLO_TEST_BROKER_PORT=$port
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || cat "$dir/mosquitto.log"
exit "$status"

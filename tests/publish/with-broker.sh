#!/usr/bin/env bash
# with-broker.sh PROGRAM [ARGS...]: runs the program beside a Mosquitto of its own (broker.sh).
# The program finds the port and the user in QUENLO_TEST_BROKER_PORT, _USER and _PASSWORD. The
# broker is stopped when the program ends, and its log printed if it failed.
# PROGRAM may be an emulator with its program (tests/win32/wine-run PREFIX publish_tests.exe):
# Wine hands the environment on to the Windows program, which reaches the broker at 127.0.0.1.
set -euo pipefail
BROKER_DIR=$(mktemp -d)
source "$(dirname "$0")/broker.sh"
finish() {
    stop_broker
    rm -rf "$BROKER_DIR"
}
trap finish EXIT
broker_users
start_broker || { echo "Mosquitto did not start"; cat "$BROKER_DIR/mosquitto.log" 2>/dev/null; exit 1; }
export QUENLO_TEST_BROKER_USER=$BROKER_USER QUENLO_TEST_BROKER_PASSWORD=$BROKER_PASSWORD
export QUENLO_TEST_BROKER_PORT=$BROKER_PORT
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || cat "$BROKER_DIR/mosquitto.log"
exit "$status"

#!/usr/bin/env bash
# With a driver library that is not the simulated board (a maker's: the six functions alone, put
# in through LD_PRELOAD), the message log begins with exactly the two start-up lines; with the
# simulated board a third one says its values are not measurements.
source "$(dirname "$0")/lib.sh"
start_x
preload_driver "${PLAIN_DRIVER:?set by CTest: a maker-like driver library}"
start_quenlo
main=$(wait_window Quenlo)
sleep 0.5
log=$(copy_message_log "$main")
expected="Vortane slice in Windows for Mervale
Acquires from a DQ-7300 and logs to .CSV"
[ "$log" = "$expected" ] || fail "message log with a maker's driver:
$log"
echo "a maker's driver: the two start-up lines alone"

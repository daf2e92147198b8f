#!/usr/bin/env bash
# A failure on Windows is reported in a message box titled "Quenlo" that waits for OK while the
# acquisition goes on under it: the log folder is removed while logging at 0.5 s, the box comes
# up, the folder is made again, and the records reach the new log before the box is answered.
source "$(dirname "$0")/lib.sh"
export TRIVDRV_SIM_STEADY=1
start_x
mkdir logs
cd logs  # the folder Quenlo logs to, which it keeps by its path
start_quenlo
cd ..
main=$(wait_window Quenlo)
activate "$main" 160 60
paste_interval 0.5
activate "$main" 160 60
keys "$main" alt+a
sleep 2
rm -rf logs
box=""
for _ in $(seq 300); do
    box=$(windows_titled Quenlo | grep -vx "$main" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no report appeared when the log folder went away"
screenshot "$box" report
mkdir logs
sleep 4
# Still on screen, and the records went on into a new log in the folder made again.
[ -n "$(windows_titled Quenlo | grep -vx "$main")" ] || fail "the report went away by itself"
file=$(cd logs && csv_files | tail -n 1)
[ -n "$file" ] || fail "no new log while the report was up"
rows=$(($(wc -l <"logs/$file") - 1))
[ "$rows" -ge 4 ] || fail "only $rows rows reached the new log in 4 s under the report"
activate "$box" 10 10
keys "$box" Return
for _ in $(seq 50); do
    [ -z "$(windows_titled Quenlo | grep -vx "$main")" ] && break
    sleep 0.1
done
[ -z "$(windows_titled Quenlo | grep -vx "$main")" ] || fail "OK did not close the report"
activate "$main" 160 60
keys "$main" alt+s
echo "report on screen while $rows rows went on into $file"

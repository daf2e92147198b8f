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
BROKER_DIR="$WORK/broker"
mkdir "$BROKER_DIR"
source "$here/../publish/broker.sh"
subscribers=()
stop_all() {
    for s in "${subscribers[@]}"; do kill "$s" 2>/dev/null || true; done
    stop_broker
    cleanup
}
trap stop_all EXIT
broker_users
start_broker || fail "Mosquitto did not start: $(cat "$BROKER_DIR/mosquitto.log")"
prefix=e2e/pc7
# Every message under the prefix, as "topic<TAB>retained<TAB>payload", QoS 1.
subscribe() {
    mosquitto_sub -h 127.0.0.1 -p "$BROKER_PORT" -u "$BROKER_USER" -P "$BROKER_PASSWORD" -q 1 \
        -F '%U	%t	%r	%p' -t "$prefix/#" >"$1" 2>"$1.err" &
    subscribers+=($!)
}
# The one retained message of topic $1 now, as "retained<TAB>payload".
retained() {
    mosquitto_sub -h 127.0.0.1 -p "$BROKER_PORT" -u "$BROKER_USER" -P "$BROKER_PASSWORD" \
        -C 1 -W 5 -F '%r	%p' -t "$prefix/$1" 2>/dev/null || true
}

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
subscribe "$WORK/before.txt"
sleep 0.5
keys "$publish" alt+p
keys "$main" alt+a
sleep 10

# The outage: 20 s without a broker, and a subscriber of its own once it is back (the broker
# keeps nothing across a restart).
stop_broker
sleep 20
start_broker "$BROKER_PORT" || fail "Mosquitto did not start again: $(cat "$BROKER_DIR/mosquitto.log")"
subscribe "$WORK/after.txt"
# A few seconds more of records while the publisher waits to try again (1, 2, 4, 8 and 16 s after
# the outage began), then stopped: every record of the log is to come.
sleep 3
keys "$main" alt+s
log_file=$(csv_files)
rows=$(($(wc -l <"$log_file") - 1))
newest=""
for _ in $(seq 450); do
    newest=$(sed -n 's/.*"record":\([0-9]*\),.*/\1/p' "$WORK/after.txt" | tail -n 1)
    [ -n "$newest" ] && [ "$newest" -ge "$rows" ] && break
    sleep 0.1
done
[ "${newest:-0}" -ge "$rows" ] || fail "the records after the outage did not come: newest ${newest:-none} of $rows"
sleep 1
status=$(retained status)
run=$(retained run)
log=$(copy_message_log "$main")

python3 - "$log_file" "$WORK/before.txt" "$WORK/after.txt" "$prefix" "$BROKER_PORT" "$log" "$status" "$run" <<'PY' || fail "the records at the broker"
import csv, json, re, sys
log_file, before, after, prefix, port, messages, status, run = sys.argv[1:]
with open(log_file, newline="", encoding="cp1252") as f:  # as the log writes it
    rows = list(csv.reader(f))[1:]
assert len(rows) > 200, f"{len(rows)} rows in {log_file}"

def messages_of(path):
    out = []
    for line in open(path, encoding="utf-8").read().splitlines():
        _, topic, retained, payload = line.split("\t", 3)
        out.append((topic, retained, payload))
    return out

def records(path):
    out = []
    for topic, _, payload in messages_of(path):
        if topic == prefix + "/record":
            # The values as the log writes them: the JSON's numbers kept as their text.
            j = json.loads(payload, parse_float=str, parse_int=str)
            out.append((int(j["record"]), list(j["values"].values())))
    return out

first, second = records(before), records(after)
# In order: each subscriber's numbers never go back, but for one sent again (QoS 1).
for name, got in (("before", first), ("after", second)):
    numbers = [n for n, _ in got]
    for a, b in zip(numbers, numbers[1:]):
        assert b >= a or b in numbers[: numbers.index(a)], f"{name}: {a} then {b}"
seen = {}
for n, values in first + second:
    assert seen.setdefault(n, values) == values, f"record {n} sent twice, not alike"
assert sorted(seen) == list(range(1, len(rows) + 1)), \
    f"records {min(seen)}..{max(seen)}, {len(seen)} of {len(rows)}: missing {sorted(set(range(1, len(rows) + 1)) - set(seen))[:20]}"
for n, row in enumerate(rows, 1):
    assert seen[n] == row[2:], f"record {n}: {seen[n]} against the log's {row[2:]}"
# Before the outage the first subscriber saw them all from 1 on, without a gap.
numbers = sorted(set(n for n, _ in first))
assert numbers[0] == 1 and numbers == list(range(1, numbers[-1] + 1)), numbers[:5]

statuses = [(r, p) for t, r, p in messages_of(before) + messages_of(after) if t == prefix + "/status"]
assert ("0", "online") in statuses, statuses
assert status == "1\tonline", repr(status)
runs = [json.loads(p) for t, _, p in messages_of(before) if t == prefix + "/run"]
assert {"state": "acquiring", "interval": 0.1, "log": log_file} in runs, runs
assert run.startswith("1\t"), repr(run)
assert json.loads(run.split("\t", 1)[1]) == {"state": "stopped", "interval": 0.1, "log": ""}, run

lines = messages.splitlines()
where = f"Publishing to 127.0.0.1:{port}"
assert f"{where} as {prefix}" in lines, lines
stopped = [l for l in lines if l.startswith(f"{where} stopped: ")]
assert len(stopped) == 1, lines
again = [l for l in lines if re.fullmatch(rf"{re.escape(where)} again: [0-9,]+ messages sent late, 0 dropped", l)]
assert len(again) == 1, lines
late = int(again[0].split("again: ")[1].split(" ")[0].replace(",", ""))
assert late > 150, again  # 20 s and the wait for the next try, at ten a second
assert not any("s3cret" in l for l in lines), "the password in the message log"
print(f"{len(rows)} records, {late} late: {stopped[0]}")
PY

# Killed: the broker says "offline" for it, retained.
subscribe "$WORK/will.txt"
sleep 0.5
kill -9 "$QUENLO_PID"
wait "$QUENLO_PID" 2>/dev/null || true
QUENLO_PID=""
for _ in $(seq 50); do
    grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" && break
    sleep 0.1
done
grep -q "	$prefix/status	0	offline$" "$WORK/will.txt" || fail "no offline after the kill: $(cat "$WORK/will.txt")"
[ "$(retained status)" = "1	offline" ] || fail "offline not retained"
echo "published, through an outage, and the will"

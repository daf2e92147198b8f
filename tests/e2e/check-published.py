#!/usr/bin/env python3
"""check-published.py LOG BEFORE AFTER PREFIX PORT MESSAGES STATUS RUN

What a subscriber saw of a run published at 0.1 s through a broker's outage, against the log the
run wrote. BEFORE and AFTER are two subscribers' records ("time<TAB>topic<TAB>retained<TAB>
payload"), one before the broker was stopped and one after it was started again; MESSAGES is the
program's message log; STATUS and RUN the retained messages of the status and run topics at the
end, as "retained<TAB>payload". Every row of the log must have come, once at least, value for
value and numbered from 1 without a gap; the message log says the outage once and its end once;
the broker's password is in none of it.
"""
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

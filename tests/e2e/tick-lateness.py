#!/usr/bin/env python3
"""tick-lateness.py SECONDS INTERVAL

How late the program's ticks come, seen from outside: watches the newest log in this folder for
SECONDS, reading what was added to it every 2 ms (the program opens and closes the log for each
row, so a row is there as soon as its tick wrote it), and prints how late each whole row came
against a schedule of one row every INTERVAL seconds; then the rows of the log in each of its
whole seconds (all but its first and its last, by the rows' own times). Prints
"ROWS MEDIAN_MS P99_MS MOST_MS A_SECOND FEWEST WHOLE_SECONDS": the rows watched, their lateness,
and the whole seconds' mean rows, the fewest in one, and how many there were.

The schedule is anchored on the earliest row, so that row is on time and the others' lateness
is never below nought; a tick missed makes every later row an interval late. The rows a second
come from the log's own clock, which a key that reaches the program late (Wine's) cannot move.
"""
import collections
import csv
import glob
import os
import sys
import time

seconds, interval = float(sys.argv[1]), float(sys.argv[2])
end = time.monotonic() + seconds


def newest_log():
    logs = [p for p in glob.glob("*.csv") if not p.endswith(" events.csv")]
    return max(logs, default=None)  # the names are their start times


path = None
arrivals = []
offset = None
while time.monotonic() < end:
    # The newest log is watched: Acquire may begin one after the watch has.
    newest = newest_log()
    if newest != path:
        path, arrivals, offset = newest, [], None
    if path is not None:
        now = time.monotonic()
        with open(path, "rb") as f:
            data = f.read()
        last = data.rfind(b"\n") + 1
        if offset is not None:
            arrivals += [now] * data[offset:last].count(b"\n")
        offset = last  # the rows there already came before the watch began
    time.sleep(0.002)

if path is None:
    sys.exit("no log appeared")
if len(arrivals) < 2:
    sys.exit(f"{len(arrivals)} rows came in {seconds} s")
anchor = min(t - k * interval for k, t in enumerate(arrivals))
late = sorted(1000 * (t - k * interval - anchor) for k, t in enumerate(arrivals))
with open(path, newline="", encoding="cp1252") as f:  # as the log writes it
    counts = collections.Counter((r[0], r[1]) for r in list(csv.reader(f))[1:])
whole = list(counts.values())[1:-1]  # in the order the log wrote them
if not whole:
    sys.exit(f"no whole second in {path}")
print(f"{len(late)} {late[len(late) // 2]:.1f} {late[min(len(late) - 1, len(late) * 99 // 100)]:.1f} "
      f"{late[-1]:.1f} {sum(whole) / len(whole):.2f} {min(whole)} {len(whole)}")

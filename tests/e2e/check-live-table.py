#!/usr/bin/env python3
"""check-live-table.py LOG TABLE: the Live View's table as copied with Ctrl+C (TABLE, tab-separated)
equals, value for value, what the log file's rows give: each channel's latest row, minimum and
maximum exactly, and its mean to the seventh decimal (the view's mean is of the exact values,
the log's of values rounded to seven decimals, so the two differ by less than a step)."""
import csv
import sys
from decimal import Decimal

rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
header, data = rows[0], rows[1:]
table = [line.split("\t") for line in open(sys.argv[2], encoding="utf-8").read().splitlines()]
assert table and table[0] == ["Channel", "Latest", "Minimum", "Maximum", "Mean"], table[:1]
assert len(table) == 14, table
assert len(data) >= 8, len(data)
for c, line in enumerate(table[1:]):
    heading, latest, low, high, mean = line
    assert heading == header[c + 2], (heading, header[c + 2])
    column = [Decimal(r[c + 2]) for r in data]
    assert Decimal(latest) == column[-1], (heading, latest, column[-1])
    assert Decimal(low) == min(column), (heading, low, min(column))
    assert Decimal(high) == max(column), (heading, high, max(column))
    logged = sum(column) / len(column)
    assert abs(Decimal(mean) - logged) <= Decimal("0.0000001"), (heading, mean, logged)
print(f"the copied table equals what {len(data)} rows of the log give")

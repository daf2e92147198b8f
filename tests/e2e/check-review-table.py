#!/usr/bin/env python3
"""check-review-table.py LOG TABLE: a log review window's table as copied with Ctrl+C (TABLE,
tab-separated) equals the exact reference computed from the log file LOG: each channel's minimum
and maximum, and its mean as the exact mean of the file's decimals rounded to seven decimals
(halves away from zero, as the log rounds). The value at the cursor, where there is one, is one
of the channel's values in the file."""
import csv
import sys
from decimal import ROUND_HALF_UP, Decimal

rows = list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))
header, data = rows[0], rows[1:]
table = [line.split("\t") for line in open(sys.argv[2], encoding="utf-8").read().splitlines()]
assert table and table[0] == ["Channel", "At cursor", "Minimum", "Maximum", "Mean"], table[:1]
assert len(table) == 14, table
for c, line in enumerate(table[1:]):
    heading, at_cursor, low, high, mean = line
    assert heading == header[c + 2], (heading, header[c + 2])
    column = [Decimal(r[c + 2]) for r in data]
    assert Decimal(low) == min(column), (heading, low, min(column))
    assert Decimal(high) == max(column), (heading, high, max(column))
    exact = (sum(column) / len(column)).quantize(Decimal("0.0000001"), rounding=ROUND_HALF_UP)
    assert Decimal(mean) == exact, (heading, mean, exact)
    assert at_cursor == "" or Decimal(at_cursor) in set(column), (heading, at_cursor)
print(f"the copied table equals the exact reference of {len(data)} rows")

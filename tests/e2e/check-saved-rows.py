#!/usr/bin/env python3
"""check-saved-rows.py LOG SAVED [whole]: the rows a plot window saved (SAVED) are, byte for byte,
the log's header and the log's rows from the one equal to the saved file's first row to the one
equal to its last, worked out from the log file LOG; and they are the rows of a span over the
whole run, which begins at the log's first row. With "whole" the log had ended before the save:
the span's end is its last row, and the saved file is the log."""
import sys

log = open(sys.argv[1], "rb").read().splitlines(keepends=True)
saved = open(sys.argv[2], "rb").read().splitlines(keepends=True)
whole = len(sys.argv) > 3 and sys.argv[3] == "whole"
header, rows = log[0], log[1:]
assert saved and saved[0] == header, ("the header", saved[:1], header)
assert len(saved) > 1, "no rows saved"
first = rows.index(saved[1])
# Rows a record apart can be alike: the last is the one as many rows on as were saved.
last = first + len(saved) - 2
assert last < len(rows) and rows[last] == saved[-1], ("the saved file's last row", saved[-1])
expected = [header] + rows[first : last + 1]
assert saved == expected, ("the rows differ", len(saved), len(expected))
assert first == 0, ("the span over the whole run begins at the log's first row", first)
if whole:
    assert last == len(rows) - 1, ("the span ends at the log's last row", last, len(rows))
print(f"the saved file is the log's header and its rows {first + 1} to {last + 1} of {len(rows)}")

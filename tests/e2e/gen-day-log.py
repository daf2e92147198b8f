#!/usr/bin/env python3
"""gen-day-log.py PATH [ROWS]: a day-long Quenlo log as the program writes it (Windows-1252, CR LF,
the header, then a row a second from the time in the file's name, seven decimals), whose every
channel's values come in mirrored pairs about a mean with seven decimals: so that the exact mean
is a number the table shows as it is, far from any rounding step."""
import math
import os
import sys

HEADINGS = ["LVDT1", "LVDT2", "LVDT3", "LVDT4", "LVDT5", "LVDT6", "LVDT7", "LVDT8", "Temp(\xb0F)",
            "AIM3", "AIM5", "AIM7", "AIM8"]


def fixed(units):
    """Ten-millionths as the log writes them: "-12.3456789"."""
    sign = "-" if units < 0 else ""
    units = abs(units)
    return f"{sign}{units // 10_000_000}.{units % 10_000_000:07d}"


path = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 86_400
name = os.path.basename(path)
start = int(name[9:11]) * 3600 + int(name[11:13]) * 60 + int(name[13:15])
month, day = int(name[4:6]), int(name[6:8])
means = [(c + 1) * 12_345_678 - 50_000_000 for c in range(13)]
half = rows // 2
with open(path, "wb") as out:
    out.write((",".join(f'"{h}"' for h in ["Date", "Time"] + HEADINGS) + "\r\n").encode("cp1252"))
    for i in range(rows):
        at = start + i
        stamp = f"{month:02d}/{day + at // 86400:02d},{at // 3600 % 24:02d}:{at // 60 % 60:02d}:{at % 60:02d}"
        k = i % half
        values = []
        for c in range(13):
            swing = int(round(math.sin(k / 700 + c) * 10_000_000 * (c + 1) + k * 37))
            values.append(fixed(means[c] + swing if i < half else means[c] - swing))
        out.write((stamp + "," + ",".join(values) + "\r\n").encode("cp1252"))

#!/usr/bin/env python3
"""Draws Quenlo's icon and writes it as quenlo.ico beside this script: a dark chart tile with a
grid and a bright trace, the recorder's view of a signal, at 16, 32 and 48 pixels.

Each size is drawn from the same shapes in its own pixel grid, four by four samples a pixel, so
the small sizes stay sharp. The entries are 32-bit bitmaps with an alpha channel and an AND mask
(not PNG), which Windows XP shows as well as every later Windows.

    draw-icon.py           writes quenlo.ico
    draw-icon.py --check   exits 1 when quenlo.ico differs from what this script draws
"""
import math
import os
import struct
import sys

SIZES = (16, 32, 48)
SAMPLES = 4

TILE = (0x1B, 0x2A, 0x44)      # dark blue-grey chart face
EDGE = (0x0B, 0x12, 0x20)      # its rim
GRID = (0x3C, 0x55, 0x7A)      # grid lines
TRACE = (0xFF, 0xB0, 0x1F)     # the signal, amber


def trace_y(x):
    """The signal's height at x (both 0..1, y downwards): a slow swing with one spike."""
    y = 0.58 - 0.14 * math.sin(2 * math.pi * (x - 0.2))
    spike = max(0.0, 1 - abs(x - 0.7) / 0.045)
    return y - 0.38 * spike


def distance_to_trace(x, y):
    best = 1.0
    steps = 200
    prev = (0.12, trace_y(0.12))
    for i in range(1, steps + 1):
        px = 0.12 + 0.76 * i / steps
        cur = (px, trace_y(px))
        best = min(best, segment_distance(x, y, prev, cur))
        prev = cur
    return best


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def inside_rounded(x, y, margin, radius):
    lo, hi = margin, 1 - margin
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return lo <= x <= hi and lo <= y <= hi and math.hypot(x - cx, y - cy) <= radius


def sample(x, y, size):
    """Colour and coverage (0 or 1) of one sample point, in the unit square."""
    pixel = 1 / size
    if not inside_rounded(x, y, 0.03, 0.16):
        return (0, 0, 0), 0
    colour = EDGE
    if inside_rounded(x, y, 0.03 + max(pixel, 0.04), 0.13):
        colour = TILE
        for g in (0.3, 0.5, 0.7):
            if abs(x - g) < pixel * 0.5 or abs(y - g) < pixel * 0.5:
                colour = GRID
        if distance_to_trace(x, y) < pixel * (0.8 + size / 64):
            colour = TRACE
    return colour, 1


def draw(size):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    (cr, cg, cb), cover = sample(x, y, size)
                    r, g, b, a = r + cr * cover, g + cg * cover, b + cb * cover, a + cover
            n = SAMPLES * SAMPLES
            row.append((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap_entry(size, rows):
    """A BITMAPINFOHEADER with twice the height, the BGRA rows bottom-up, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def icon():
    entries = [(size, bitmap_entry(size, draw(size))) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in entries)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quenlo.ico")
    data = icon()
    if sys.argv[1:] == ["--check"]:
        with open(path, "rb") as f:
            if f.read() != data:
                print(f"{path} is not what draw-icon.py draws: run it again")
                return 1
        return 0
    with open(path, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

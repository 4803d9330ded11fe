#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows .ico file.

    make_icon.py OUTPUT.ico [PREVIEW.png]

A script page with three lines of text and a green "run" button. Drawn from
shapes at each size rather than scaled from one bitmap, so that the 16-pixel
icon stays sharp. Pure Python and deterministic: the same bytes on every run,
which the reproducible release relies on.
"""
import struct
import sys
import zlib

# BMP entries for the sizes Windows asks for on a normal screen; the large one
# as PNG, which every Windows since Vista reads and which keeps the exe small.
BMP_SIZES = (16, 20, 24, 32, 40, 48, 64)
PNG_SIZE = 256

PAGE_EDGE = (0x4A, 0x5B, 0x70)
PAGE = (0xFF, 0xFF, 0xFF)
TEXT = (0x2F, 0x5D, 0x9A)
BUTTON_EDGE = (0x1E, 0x70, 0x32)
BUTTON = (0x2E, 0x9D, 0x48)
ARROW = (0xFF, 0xFF, 0xFF)


def in_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def shapes(size):
    """The drawing as (test, colour) pairs in painting order, in a unit square."""
    px = 1.0 / size

    def snap(v):  # whole pixels, so that edges and lines stay crisp
        return round(v * size) / size if size <= 64 else v

    edge = max(px, snap(0.045))  # at least one pixel of outline at every size
    page = tuple(snap(v) for v in (0.12, 0.04, 0.74, 0.92))
    lines = ((0.22, 0.64), (0.22, 0.64), (0.22, 0.46))
    line_h = max(px, snap(0.07))
    button = (0.70, 0.70, 0.27)
    out = [
        (lambda x, y: in_round_rect(x, y, *page, 0.07), PAGE_EDGE),
        (lambda x, y: in_round_rect(x, y, page[0] + edge, page[1] + edge,
                                    page[2] - edge, page[3] - edge, 0.07 - edge / 2), PAGE),
    ]
    for i, (left, right) in enumerate(lines):
        top = snap(0.16 + i * 0.17)
        out.append((lambda x, y, l=snap(left), r=snap(right), t=top:
                    l <= x <= r and t <= y <= t + line_h, TEXT))
    cx, cy, r = button
    out += [
        (lambda x, y: in_circle(x, y, cx, cy, r), BUTTON_EDGE),
        (lambda x, y: in_circle(x, y, cx, cy, r - edge), BUTTON),
        (lambda x, y: in_triangle(x, y, (cx - 0.08, cy - 0.13), (cx - 0.08, cy + 0.13),
                                  (cx + 0.14, cy)), ARROW),
    ]
    return out


def render(size):
    """Rows of (r, g, b, a) from the top, antialiased by supersampling."""
    samples = 4 if size <= 64 else 2
    drawing = shapes(size)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                y = (py + (sy + 0.5) / samples) / size
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    colour = None
                    for test, c in drawing:
                        if test(x, y):
                            colour = c
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a),
                            round(255 * a / (samples * samples))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(size, rows):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    # The AND mask, for systems that ignore the alpha channel: set = transparent.
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def png(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    images = [(s, bmp_entry(s, render(s))) for s in BMP_SIZES]
    large = render(PNG_SIZE)
    images.append((PNG_SIZE, png(PNG_SIZE, large)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                 len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(directory + b"".join(data for _, data in images))
    if len(sys.argv) == 3:
        with open(sys.argv[2], "wb") as f:
            f.write(png(PNG_SIZE, large))


if __name__ == "__main__":
    main()

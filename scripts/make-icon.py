#!/usr/bin/env python3
"""Draws the program icon (a keyboard with an arrow into it) from one set of
shapes on a 64-unit grid:
  res/icons/tavrel-<N>.png  for each hicolor size N (the desktop's icon theme
                            and the Qt resource),
  res/icons/tavrel.svg      the same shapes as a scalable picture,
  res/tavrel.ico            every size for the Windows programs (an icon file
                            that holds PNGs, as Windows reads them since Vista).
Each size is drawn from the shapes scaled, on a finer grid of samples that is
then averaged (a box filter), so edges off the pixel grid come out smooth.

Run again after changing the drawing (make-icon.py [RES_FOLDER]); the files
are generated, never hand-edited. Python 3 standard library only.
"""
import os
import struct
import sys
import zlib

GRID = 64
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Samples per side drawn for each size before averaging: enough that the
# arrow head's slopes come out smooth at every size.
SAMPLED_SIDE = 512

FRAME = (40, 48, 60)
BODY = (70, 82, 100)
KEY = (230, 234, 240)
ARROW = (0, 160, 60)


def shapes():
    """The picture, back to front: (colour, [(x, y), ...]) polygons on the grid."""

    def rect(x0, y0, x1, y1, colour):
        return colour, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]

    drawn = [rect(4, 26, 60, 58, FRAME), rect(6, 28, 58, 56, BODY)]  # keyboard body
    for row, y in enumerate(range(31, 49, 6)):                        # three rows of keys
        drawn += [rect(x, y, x + 4, y + 4, KEY) for x in range(9 + row * 2, 54, 6)]
    drawn.append(rect(18, 50, 46, 54, KEY))                           # space bar
    drawn.append(rect(29, 4, 35, 17, ARROW))                          # arrow shaft
    drawn.append((ARROW, [(24, 16), (40, 16), (32, 24)]))             # arrow head
    return drawn


def spans(points, y):
    """The x ranges of a convex polygon on the horizontal line y, as (x0, x1)."""
    crossings = []
    for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
        if (ya <= y < yb) or (yb <= y < ya):
            crossings.append(xa + (y - ya) * (xb - xa) / (yb - ya))
    crossings.sort()
    return list(zip(crossings[0::2], crossings[1::2]))


def draw(size):
    """The picture at size x size pixels, as rows of (r, g, b, a)."""
    factor = max(1, SAMPLED_SIDE // size)
    side = size * factor
    scale = side / GRID
    samples = [[None] * side for _ in range(side)]
    for colour, points in shapes():
        scaled = [(x * scale, y * scale) for x, y in points]
        for sy in range(side):
            row = samples[sy]
            for x0, x1 in spans(scaled, sy + 0.5):  # sample at each cell's centre
                first, last = max(0, round(x0)), min(side, round(x1))
                row[first:last] = [colour] * (last - first)
    pixels = []
    for y in range(size):
        line = []
        for x in range(size):
            covered = [samples[sy][sx] for sy in range(y * factor, (y + 1) * factor)
                       for sx in range(x * factor, (x + 1) * factor) if samples[sy][sx] is not None]
            if not covered:
                line.append((0, 0, 0, 0))
                continue
            # Every shape is opaque: the colour is the covered samples' mean,
            # the alpha the share of samples covered.
            mean = [round(sum(c[i] for c in covered) / len(covered)) for i in range(3)]
            line.append((*mean, round(255 * len(covered) / factor ** 2)))
        pixels.append(line)
    return pixels


def svg():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
             f'viewBox="0 0 {GRID} {GRID}">']
    for colour, points in shapes():
        fill = "#%02x%02x%02x" % colour
        corners = " ".join(f"{x},{y}" for x, y in points)
        lines.append(f'  <polygon points="{corners}" fill="{fill}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png(pixels):
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(pictures):
    """An icon file of (size, png bytes) pairs; a size of 256 is written as 0."""
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, data = b"", b""
    for size, picture in pictures:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
        data += picture
    return header + entries + data


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print(path)


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit("usage: make-icon.py [RES_FOLDER]")
    res = sys.argv[1] if len(sys.argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    icons = os.path.join(res, "icons")
    os.makedirs(icons, exist_ok=True)
    pictures = [(size, png(draw(size))) for size in SIZES]
    for size, picture in pictures:
        write(os.path.join(icons, f"tavrel-{size}.png"), picture)
    write(os.path.join(icons, "tavrel.svg"), svg().encode())
    write(os.path.join(res, "tavrel.ico"), ico(pictures))

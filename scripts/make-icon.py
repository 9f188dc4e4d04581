#!/usr/bin/env python3
"""Draws the program icon (a keyboard with an arrow into it) as res/tavrel.png,
and the same picture as res/tavrel.ico for the Windows programs (an icon file
that holds the PNG, as Windows reads them since Vista).

Run again after changing the drawing; the PNG is generated, never hand-edited.
"""
import struct
import sys
import zlib

SIZE = 64


def draw():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                pixels[y][x] = colour

    box(4, 26, 60, 58, (40, 48, 60, 255))        # keyboard body
    box(6, 28, 58, 56, (70, 82, 100, 255))
    for row, y in enumerate(range(31, 49, 6)):   # three rows of keys
        for x in range(9 + row * 2, 54, 6):
            box(x, y, x + 4, y + 4, (230, 234, 240, 255))
    box(18, 50, 46, 54, (230, 234, 240, 255))    # space bar
    box(29, 4, 35, 16, (0, 160, 60, 255))        # arrow shaft
    for i in range(8):                           # arrow head
        box(24 + i, 16 + i, 40 - i, 17 + i, (0, 160, 60, 255))
    return pixels


def png(pixels):
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(png_data):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(png_data), 6 + 16)
    return header + entry + png_data


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "res/tavrel.png"
    picture = png(draw())
    with open(out, "wb") as f:
        f.write(picture)
    with open(out[:-len(".png")] + ".ico", "wb") as f:
        f.write(ico(picture))

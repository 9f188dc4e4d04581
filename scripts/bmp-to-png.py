#!/usr/bin/env python3
"""Writes a 24-bit BMP picture (bottom-up rows, as the Windows station's
picture tool saves them) as a PNG file: bmp-to-png.py IN.bmp OUT.png.
Python 3 standard library only.
"""
import importlib.util
import os
import struct
import sys


def png_writer():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-icon.py")
    spec = importlib.util.spec_from_file_location("make_icon", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.png


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        sys.exit(f"{path}: {bits} bits a pixel, only 24 are read")
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for row in range(abs(height)):
        start = offset + row * row_bytes
        line = data[start:start + width * 3]
        rows.append([(line[x + 2], line[x + 1], line[x], 255) for x in range(0, width * 3, 3)])
    if height > 0:
        rows.reverse()
    return rows


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bmp-to-png.py IN.bmp OUT.png")
    pixels = read_bmp(sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        f.write(png_writer()(pixels))

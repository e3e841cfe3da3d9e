#!/usr/bin/env python3
"""Writes the basic UI sprites of this folder (white shapes; images tint them):
Panel.png, a 96 x 96 rounded rect with 32 px corners drawn as nine slices (Panel.json),
and Knob.png, a 128 x 128 disc with a soft rim for joystick handles.
Run from anywhere: python3 assets/sprites/ui/generate.py"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, alpha_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            a = max(0.0, min(1.0, alpha_at(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded(size, radius):
    def alpha(x, y):
        cx = min(max(x, radius), size - radius)
        cy = min(max(y, radius), size - radius)
        return 0.5 - (math.hypot(x - cx, y - cy) - radius)
    return alpha


def knob(size):
    def alpha(x, y):
        r = math.hypot(x - size / 2, y - size / 2)
        edge = 0.5 - (r - (size / 2 - 1))
        rim = 0.75 + 0.25 * min(1.0, max(0.0, (r - size * 0.38) / 6))  # a lighter body inside a solid rim
        return min(edge, rim)
    return alpha


write_png(os.path.join(HERE, "Panel.png"), 96, 96, rounded(96, 32))
with open(os.path.join(HERE, "Panel.json"), "w") as f:
    json.dump({"border": [32, 32, 32, 32]}, f)
    f.write("\n")
write_png(os.path.join(HERE, "Knob.png"), 128, 128, knob(128))

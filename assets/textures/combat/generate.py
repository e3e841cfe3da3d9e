#!/usr/bin/env python3
"""Textures of combat effects, written next to this file.

LaserBeam.png, 64 x 16: the laser's beam. Across the beam (v) a white-hot core fades through red to
clear edges; along it (u) two bright pulses per repeat, so the texture's scrolling reads as energy
running down the beam. The line repeats it once every few units (LaserAttackAbility).

Run it again after a change; the output is the same byte for byte.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(pixels, width, height):
    raw = b"".join(b"\x00" + bytes(sum((pixels[y * width + x] for x in range(width)), [])) for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def laser_beam(width=64, height=16):
    pixels = []
    for y in range(height):
        across = abs((y + 0.5) / height * 2 - 1)  # 0 in the middle, 1 at the edges
        core = max(0.0, 1 - across / 0.35)
        glow = max(0.0, 1 - across) ** 1.5
        for x in range(width):
            u = (x + 0.5) / width
            pulse = 0.7 + 0.3 * math.cos(u * 2 * math.pi * 2) ** 8
            r = min(1.0, (0.9 * glow + core) * pulse)
            g = min(1.0, (0.15 * glow + 0.9 * core) * pulse)
            b = min(1.0, (0.1 * glow + 0.8 * core) * pulse)
            a = min(1.0, glow * 1.2) * (0.75 + 0.25 * pulse)
            pixels.append([round(c * 255) for c in (r, g, b, a)])
    return png(pixels, width, height)


if __name__ == "__main__":
    with open(os.path.join(HERE, "LaserBeam.png"), "wb") as f:
        f.write(laser_beam())

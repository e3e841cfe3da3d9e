#!/usr/bin/env python3
"""Textures of combat effects, written next to this file.

LaserBeam.png, 64 x 16: the laser's beam. Across the beam (v) a white-hot core fades through red to
clear edges; along it (u) two bright pulses per repeat, so the texture's scrolling reads as energy
running down the beam. The line repeats it once every few units (LaserAttackAbility).

Run it again after a change; the output is the same byte for byte.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import pngfile  # noqa: E402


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
    return pngfile.encode(pixels, width, height)


if __name__ == "__main__":
    with open(os.path.join(HERE, "LaserBeam.png"), "wb") as f:
        f.write(laser_beam())

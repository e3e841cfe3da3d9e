#!/usr/bin/env python3
"""Writes the basic UI sprites of this folder (white shapes; images tint them):
Panel.png, a 96 x 96 rounded rect with 32 px corners drawn as nine slices (Panel.json),
and Knob.png, a 128 x 128 disc with a soft rim for joystick handles.
Run from anywhere: python3 assets/sprites/ui/generate.py"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import pngfile  # noqa: E402


def write_png(path, width, height, alpha_at):
    pngfile.write(path, pngfile.white(width, height, alpha_at), width, height)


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

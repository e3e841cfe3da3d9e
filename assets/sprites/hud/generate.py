#!/usr/bin/env python3
"""Writes the HUD's pictograms: white shapes on transparency, 128 x 128, which the images tint.
Each icon is a few distance-field shapes (circles, capsules, rounded boxes, convex polygons) combined
by union and cut-out, so an edge is anti-aliased by its distance. Run: python3 assets/sprites/hud/generate.py"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import pngfile  # noqa: E402
SIZE = 128


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - w / 2
    return d


def box(cx, cy, hw, hh, angle=0.0, r=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    def d(x, y):
        lx, ly = (x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c
        qx, qy = abs(lx) - hw + r, abs(ly) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def polygon(points):
    """A convex polygon, points counter-clockwise (y up)."""
    edges = []
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        nx, ny = by - ay, -(bx - ax)
        n = math.hypot(nx, ny)
        edges.append((ax, ay, nx / n, ny / n))
    return lambda x, y: max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


def ring(cx, cy, r, w):
    return cut(circle(cx, cy, r), circle(cx, cy, r - w))


def write_png(name, shape):
    # Shapes are drawn with y up; an edge is half a pixel either side of its distance 0.
    pixels = pngfile.white(SIZE, SIZE, lambda x, y: 0.5 - shape(x, SIZE - y))
    pngfile.write(os.path.join(HERE, name + ".png"), pixels, SIZE, SIZE)


def key(bow):
    return union(bow, capsule(58, 64, 112, 64, 13), box(98, 50, 5, 12), box(110, 52, 4, 10))


ICONS = {
    "Sword": union(capsule(44, 44, 108, 108, 14), capsule(26, 56, 56, 26, 11), capsule(20, 20, 42, 42, 11), circle(16, 16, 9)),
    "Pistol": union(box(70, 80, 46, 15, 0, 5), box(40, 48, 12, 26, -18, 4), cut(box(66, 58, 12, 10, 0, 4), box(66, 60, 7, 5))),
    "Bomb": cut(union(circle(56, 54, 40), box(84, 86, 11, 9, 45, 2), capsule(90, 92, 104, 108, 6), circle(110, 114, 8)), circle(40, 70, 9)),
    "Jump": union(capsule(30, 62, 64, 96, 14), capsule(64, 96, 98, 62, 14), capsule(30, 34, 64, 68, 14), capsule(64, 68, 98, 34, 14),
                  capsule(26, 14, 102, 14, 10)),
    "Map": union(polygon([(10, 26), (44, 16), (44, 102), (10, 112)]),
                 polygon([(48, 16), (80, 26), (80, 112), (48, 102)]), polygon([(84, 26), (118, 16), (118, 102), (84, 112)])),
    "Teleport": union(ring(64, 64, 54, 12), ring(64, 64, 32, 9), circle(64, 64, 10)),
    "Key": key(ring(34, 64, 26, 12)),
    "GoldKey": key(cut(box(32, 64, 24, 24, 45, 4), box(32, 64, 9, 9, 45))),
    "MedicalKit": cut(union(box(64, 56, 56, 42, 0, 12), cut(box(64, 100, 22, 12, 0, 6), box(64, 96, 13, 6))),
                      box(64, 56, 9, 28, 0, 2), box(64, 56, 28, 9, 0, 2)),
    "Heart": union(circle(42, 80, 27), circle(86, 80, 27), polygon([(20, 72), (64, 16), (108, 72), (64, 92)])),
    "Wrench": cut(union(capsule(26, 26, 80, 80, 18), circle(90, 90, 26)), box(100, 100, 9, 22, -45), circle(26, 26, 4)),
    "Close": union(capsule(26, 26, 102, 102, 18), capsule(26, 102, 102, 26, 18)),
    "Home": cut(union(polygon([(8, 64), (120, 64), (64, 118)]), box(64, 40, 40, 36, 0, 4)), box(64, 26, 12, 22, 0, 3)),
    "Info": cut(circle(64, 64, 60), circle(64, 94, 10), box(64, 50, 9, 28, 0, 3)),
    "Warning": cut(polygon([(6, 10), (122, 10), (64, 118)]), circle(64, 26, 8), box(64, 62, 7, 24, 0, 3)),
    "Bullet": union(capsule(64, 30, 64, 96, 30), box(64, 22, 15, 12)),
    "Gear": cut(union(circle(64, 64, 40), *[box(64 + 44 * math.cos(math.radians(a)), 64 + 44 * math.sin(math.radians(a)), 10, 12, a + 90, 2)
                                           for a in range(0, 360, 45)]), circle(64, 64, 17)),
    "Cross": union(box(64, 64, 17, 50, 0, 5), box(64, 64, 50, 17, 0, 5)),
    "Skull": cut(union(circle(64, 74, 44), box(64, 32, 28, 20, 0, 7)),
                 circle(45, 72, 13), circle(83, 72, 13), polygon([(58, 46), (70, 46), (64, 58)]),
                 box(54, 22, 3, 12), box(64, 22, 3, 12), box(74, 22, 3, 12)),
    "Pin": cut(union(circle(64, 82, 38), polygon([(31, 64), (97, 64), (64, 6)])), circle(64, 82, 15)),
    "Question": union(cut(ring(64, 86, 32, 14), box(30, 64, 34, 22)), capsule(64, 61, 64, 44, 15), circle(64, 18, 10)),
    "Lock": cut(union(box(64, 42, 44, 36, 0, 7), cut(ring(64, 80, 30, 11), box(64, 56, 34, 24))),
                circle(64, 48, 10), box(64, 32, 5, 12, 0, 2)),
    "Bag": cut(union(box(64, 50, 46, 40, 0, 14), cut(ring(64, 92, 24, 10), box(64, 76, 30, 14))),
               box(64, 50, 30, 4, 0, 2)),
    "Fish": cut(union(box(56, 64, 40, 26, 0, 24), polygon([(88, 64), (122, 34), (122, 94)])), circle(36, 70, 6)),
    "Check": union(capsule(22, 64, 50, 34, 20), capsule(50, 34, 108, 96, 20)),
    "Move": union(circle(64, 64, 14), polygon([(40, 92), (88, 92), (64, 122)]), polygon([(40, 36), (64, 6), (88, 36)]),
                  polygon([(36, 40), (36, 88), (6, 64)]), polygon([(92, 40), (122, 64), (92, 88)])),
    "Pause": union(box(42, 64, 15, 48, 0, 6), box(86, 64, 15, 48, 0, 6)),
    # the main menu's links to the maker's pages: photos, a community, messages
    "Photo": cut(union(box(64, 56, 54, 38, 0, 12), box(64, 96, 20, 10, 0, 4)), ring(64, 56, 24, 8), circle(100, 80, 6)),
    "Chat": union(box(64, 72, 54, 38, 0, 14), polygon([(24, 14), (54, 38), (30, 44)])),
    "Plane": union(polygon([(52, 52), (120, 112), (8, 70)]), polygon([(86, 18), (120, 112), (52, 52)]),
                   polygon([(52, 52), (64, 24), (74, 44)])),
}

if __name__ == "__main__":
    for name, shape in ICONS.items():
        write_png(name, shape)

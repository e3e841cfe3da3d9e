#!/usr/bin/env python3
"""Writes the world map's room pictures: the walls of one room seen from above, white on transparency,
128 x 128, which the map cell tints. Each is drawn with its doorways in one fixed orientation; the cell
turns it to fit (one doorway at the bottom; two opposite ones left and right; two at a corner right and
bottom; three right, bottom and left). The halves of two-place rooms have no wall on the side where the
room goes on, and their side walls run to that edge. Run: python3 assets/sprites/map/generate.py"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("hud_sprites", os.path.join(HERE, "..", "hud", "generate.py"))
hud = importlib.util.module_from_spec(spec)
spec.loader.exec_module(hud)

LO, HI, MID = 20, 108, 64  # the room's walls, and the middle of a side
WALL = 11                  # wall thickness
GAP = 20                   # half width of a doorway
EDGE = {"bottom": (0, -1), "top": (0, 1), "left": (-1, 0), "right": (1, 0)}


def room(doors=(), open_side=None):
    """Walls of a room with doorways on the given sides; open_side has no wall and the walls beside it
    reach the picture's edge."""
    lo = {s: LO for s in EDGE}
    hi = {s: HI for s in EDGE}
    ends = {  # each wall as a segment between two corners
        "bottom": ((LO, LO), (HI, LO)), "top": ((LO, HI), (HI, HI)),
        "left": ((LO, LO), (LO, HI)), "right": ((HI, LO), (HI, HI)),
    }
    if open_side:
        reach = {"left": 0, "right": 128, "bottom": 0, "top": 128}[open_side]
        for side, ((ax, ay), (bx, by)) in list(ends.items()):
            if side == open_side:
                continue
            if open_side in ("left", "right") and side in ("top", "bottom"):
                ends[side] = ((min(ax, reach), ay), (max(bx, reach), by))
            if open_side in ("top", "bottom") and side in ("left", "right"):
                ends[side] = ((ax, min(ay, reach)), (bx, max(by, reach)))
    shapes = []
    for side, ((ax, ay), (bx, by)) in ends.items():
        if side == open_side:
            continue
        if side in doors:
            horizontal = ay == by
            if horizontal:
                shapes += [hud.capsule(ax, ay, MID - GAP, ay, WALL), hud.capsule(MID + GAP, by, bx, by, WALL)]
                out = 0 if side == "bottom" else 128
                shapes += [hud.capsule(MID - GAP, ay, MID - GAP, out, WALL * 0.7), hud.capsule(MID + GAP, ay, MID + GAP, out, WALL * 0.7)]
            else:
                shapes += [hud.capsule(ax, ay, ax, MID - GAP, WALL), hud.capsule(bx, MID + GAP, bx, by, WALL)]
                out = 0 if side == "left" else 128
                shapes += [hud.capsule(ax, MID - GAP, out, MID - GAP, WALL * 0.7), hud.capsule(ax, MID + GAP, out, MID + GAP, WALL * 0.7)]
        else:
            shapes.append(hud.capsule(ax, ay, bx, by, WALL))
    return hud.union(*shapes)


ROOMS = {
    "Transitions1": room(["bottom"]),
    "Transitions2": room(["left", "right"]),
    "Transitions2Edge": room(["right", "bottom"]),
    "Transitions3": room(["right", "bottom", "left"]),
    "Transitions4": room(["top", "right", "bottom", "left"]),
    "LeftWithEmptyRight": room(["left"], "right"),
    "DownWithEmptyRight": room(["bottom"], "right"),
    "DownWithEmptyUp": room(["bottom"], "top"),
    "NoTransitionWithEmptyDown": room([], "bottom"),
}

if __name__ == "__main__":
    hud.HERE = HERE
    for name, shape in ROOMS.items():
        hud.write_png(name, shape)

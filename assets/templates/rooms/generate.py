#!/usr/bin/env python3
"""Writes the room kit: walls, door places, floors, tiles, blocks, hatches, stairs, theme lights, their
meshes, palettes, materials and the door animation. Run from anywhere: python3 assets/templates/rooms/generate.py

Rooms sit on a one-unit grid centred on the origin (an 11 x 7 room spans X -5.5..5.5, Z -3.5..3.5); the
floor's top is at y = 0. Walls and whole-room floors take their colours from a theme palette (a 4 x 1
texture: floor, wall, trim, pit) through the texture coordinates of their meshes, so the single theme
material the level builder sets colours floors light and walls dark at once.
"""
import json
import math
import os
import sys

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, ASSETS)
import pngfile  # noqa: E402
TEMPLATES = "templates/rooms"
MESHES = "meshes/rooms"
MATERIALS = "materials/rooms"
TEXTURES = "textures/rooms"



def layer_index(name):
    """The index of a physics layer, from the one asset that names them."""
    with open(os.path.join(ASSETS, "layers.json")) as f:
        return next(layer["index"] for layer in json.load(f)["layers"] if layer["name"] == name)


FLOOR_LAYER, WALL_LAYER, OBSTACLE_LAYER, USABLE_LAYER = (layer_index(n) for n in ("Floor", "Wall", "Obstacle", "Usable"))
WALL_HEIGHT = 1.6
OPENING = 1.8  # half width of a door opening in the walls
# Floor colliders overlap their neighbours a little: physics rounds box edges, and a ray straight down
# on the seam of two exact boxes would meet the rounding below the floor's top.


def write(relative, data):
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if isinstance(data, str):
            f.write(data)
        else:
            f.write(json.dumps(data, indent=1) + "\n")


def r(v):
    return [round(x, 4) for x in v]


# ------------------------------------------------------------------------------------------ palettes
# floor, wall, trim, pit
PALETTES = {
    "Base": ["#d9dde3", "#5d6b82", "#8d9bb3", "#15181d"],
    "Storehouse": ["#e3d2a8", "#7a5633", "#c0903f", "#1c150d"],
    "Hall": ["#cfdbe4", "#4f9aa0", "#eef3f6", "#10181c"],
    "Garden": ["#74ad57", "#5d7048", "#9a9a8c", "#121a0e"],
    "ShootingRange": ["#4a4d52", "#8a8c8e", "#f2c230", "#121314"],
    "Dungeon": ["#1a1620", "#3e2352", "#8e1f35", "#07060a"],
}
# Door bars, silver lock, gold lock, dark metal
DOOR_PALETTE = ["#3b4250", "#d4d9e2", "#f0b429", "#1d2129"]


def hex_rgba(h):
    return [int(h[1:3], 16), int(h[3:5], 16), int(h[5:7], 16), 255]


def write_palette(name, colours):
    path = os.path.join(ASSETS, TEXTURES, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(pngfile.encode([hex_rgba(c) for c in colours], len(colours), 1))


def texel(i, count=4):
    return [(i + 0.5) / count, 0.5]


# -------------------------------------------------------------------------------------------- meshes
def box_faces(center, size, uv, yaw=0.0):
    cx, cy, cz = center
    c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

    def turn(p):  # clockwise seen from above, as the game's yaw
        return (p[0] * c + p[2] * s_, p[1], -p[0] * s_ + p[2] * c)

    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    out = []
    for n in [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]:
        if abs(n[1]) > 0.5:
            u = (1, 0, 0)
        else:
            u = (n[2], 0, -n[0])  # up x n
        v = (n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0])
        corners = []
        for su, sv in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
            p = [n[i] + su * u[i] + sv * v[i] for i in range(3)]
            q = turn((p[0] * hx, p[1] * hy, p[2] * hz))
            corners.append([cx + q[0], cy + q[1], cz + q[2]])
        out.append((corners, turn(n), uv))
    return out


def mesh(submeshes):
    """submeshes: list of lists of (center, size, uv) boxes."""
    vertices, normals, uvs, lists = [], [], [], []
    for boxes in submeshes:
        indices = []
        for box in boxes:
            for corners, n, fuv in box_faces(*box):
                base = len(vertices)
                for c in corners:
                    vertices.append(r(c))
                    normals.append(list(n))
                    uvs.append(list(fuv))
                for tri in [(0, 1, 2), (0, 2, 3)]:
                    a, b, c = (corners[i] for i in tri)
                    ab = [b[i] - a[i] for i in range(3)]
                    ac = [c[i] - a[i] for i in range(3)]
                    cross = [ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]]
                    t = list(tri)
                    if sum(cross[i] * n[i] for i in range(3)) < 0:
                        t[1], t[2] = t[2], t[1]
                    indices += [base + i for i in t]
        lists.append(indices)
    data = {"vertices": vertices, "normals": normals, "uv": uvs}
    if len(lists) == 1:
        data["indices"] = lists[0]
    else:
        data["submeshes"] = lists
    return data


def write_mesh(name, submeshes):
    write(f"{MESHES}/{name}.json", json.dumps(mesh(submeshes), separators=(",", ":")) + "\n")
    return f"{MESHES}/{name}"


# ----------------------------------------------------------------------------------------- materials
def material(name, color, emission=None, texture=None):
    data = {"color": color}
    if emission:
        data["emission"] = emission
    if texture:
        data["texture"] = texture
    write(f"{MATERIALS}/{name}.json", data)
    return f"{MATERIALS}/{name}"


# --------------------------------------------------------------------------------------------- trees
def obj(name, position=(0, 0, 0), rotation=None, scale=None, components=None, children=None, **keys):
    o = {"name": name}
    for k in ("tag", "layer", "static", "active"):
        if k in keys:
            o[k] = keys[k]
    t = {"position": r(position)}
    if rotation:
        t["rotation"] = r(rotation)
    if scale:
        t["scale"] = r(scale)
    o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def renderer(mesh_path, *materials):
    return {"type": "MeshRenderer", "mesh": mesh_path, "materials": list(materials)}


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": r(size)}
    if any(center):
        c["center"] = r(center)
    if trigger:
        c["isTrigger"] = True
    return c


def cube(name, center, size, mat, collider=False, layer=None, rotation=None):
    comps = [renderer("Cube", mat)]
    if collider:
        comps.append(box_collider((1, 1, 1)))
    keys = {}
    if layer is not None:
        keys["layer"] = layer
    return obj(name, center, rotation=rotation, scale=size, components=comps, **keys)


def template(name, root):
    root = dict(root)
    root["name"] = name
    write(f"{TEMPLATES}/{name}.json", root)
    return f"{TEMPLATES}/{name}"


def main():
    for name, colours in PALETTES.items():
        write_palette("Palette" + name, colours)
    write_palette("DoorPalette", DOOR_PALETTE)

    theme = {name: material("Theme" + name, "#ffffff", texture=f"{TEXTURES}/Palette{name}") for name in PALETTES}
    door_mat = material("DoorParts", "#ffffff", texture=f"{TEXTURES}/DoorPalette")
    frame = material("DoorFrame", "#3a4150")
    rubble = material("Rubble", "#8a7a66")
    rubble_dark = material("RubbleDark", "#5e5346")
    lamp_open = material("LampOpen", "#2a6b3a", emission="#3cff7a")
    lamp_closed = material("LampClosed", "#6b2a2a", emission="#ff4a3c")
    tile = material("Tile", "#dde1e6")
    tile_edge = material("TileEdge", "#8c939e")
    tile_side = material("TileSide", "#6b7280")
    pit = material("Pit", "#101216")
    hazard = material("Hazard", "#f2c230")
    hazard_dark = material("HazardDark", "#2b2b2b")
    puzzle = material("PuzzleTile", "#5f7690")
    groove = material("PuzzleGroove", "#9fe8ff", emission="#1f5f70")
    block = material("Block", "#5c6576")
    block_top = material("BlockTop", "#7b8595")
    block_trim = material("BlockTrim", "#4a5262")
    crate = material("LowBlock", "#b08a5a")
    crate_band = material("LowBlockBand", "#6d5234")
    stairs = material("Stairs", "#c4c8cf")
    hidden = material("HiddenDoor", "#707a86")
    crack = material("HiddenCrack", "#262a31")
    hole_mark = material("HoleMark", "#0b0c0f")

    # Palette meshes: unit boxes whose every corner samples one palette texel.
    floor_uv, wall_uv, trim_uv, pit_uv = (texel(i) for i in range(4))
    # A floor piece is its raised top with a joint round it, over a bed filling the whole cell. Seen
    # straight down (under the camera, which follows the player across), a joint without its bed would
    # show the pit far below as a black line.
    plate_mesh = write_mesh("FloorPlate", [[((0, -0.1, 0), (0.97, 0.2, 0.97), floor_uv), ((0, -0.15, 0), (1, 0.1, 1), floor_uv)]])
    floor_box = write_mesh("FloorBox", [[((0, 0, 0), (1, 1, 1), floor_uv)]])
    wall_mesh = write_mesh("WallBox", [[((0, 0, 0), (1, 1, 1), wall_uv)]])
    trim_mesh = write_mesh("TrimBox", [[((0, 0, 0), (1, 1, 1), trim_uv)]])
    pit_mesh = write_mesh("PitBox", [[((0, 0, 0), (1, 1, 1), pit_uv)]])

    # ---------------------------------------------------------------------------------- walls
    def wall_run(prefix, axis, fixed, span, openings, out):
        """A wall along `axis` ('x' or 'z') at the other coordinate `fixed`, from span[0] to span[1],
        with openings given as (centre, half width)."""
        cuts = sorted(openings)
        pieces, start = [], span[0]
        for c, h in cuts:
            pieces.append((start, c - h))
            start = c + h
        pieces.append((start, span[1]))
        for i, (a, b) in enumerate(pieces):
            if b - a < 0.01:
                continue
            mid, length = (a + b) / 2, b - a
            if axis == "x":
                pos, size = (mid, 0, fixed), (length, 1, 1)
                cap_size = (length, 0.12, 1.1)
            else:
                pos, size = (fixed, 0, mid), (1, 1, length)
                cap_size = (1.1, 0.12, length)
            body = obj(f"{prefix}{i}", (pos[0], (WALL_HEIGHT - 0.2) / 2, pos[2]),
                       scale=(size[0], WALL_HEIGHT + 0.2, size[2]),
                       components=[renderer(wall_mesh, theme["Base"]), box_collider((1, 1, 1))], layer=WALL_LAYER)
            cap = obj(f"{prefix}{i}Cap", (pos[0], WALL_HEIGHT + 0.06, pos[2]), scale=cap_size,
                      components=[renderer(trim_mesh, theme["Base"])])
            out.extend([body, cap])

    def walls_template(name, half_x, half_z, up, down, right, left):
        """half_x/half_z: half the floor size; up/down/right/left: opening centres on that wall."""
        children = []
        hx, hz = half_x + 1, half_z + 1  # outer edge
        wall_run("Up", "x", half_z + 0.5, (-hx, hx), [(c, OPENING) for c in up], children)
        wall_run("Down", "x", -half_z - 0.5, (-hx, hx), [(c, OPENING) for c in down], children)
        wall_run("Right", "z", half_x + 0.5, (-half_z, half_z), [(c, OPENING) for c in right], children)
        wall_run("Left", "z", -half_x - 0.5, (-half_z, half_z), [(c, OPENING) for c in left], children)
        for sx in (-1, 1):
            for sz in (-1, 1):
                children.append(obj(f"Corner{'R' if sx > 0 else 'L'}{'U' if sz > 0 else 'D'}",
                                    (sx * (half_x + 0.5), (WALL_HEIGHT + 0.1) / 2, sz * (half_z + 0.5)),
                                    scale=(1.2, WALL_HEIGHT + 0.3, 1.2), components=[renderer(trim_mesh, theme["Base"])]))
        paths = [c["name"] for c in children]
        root = obj(name, static=True, components=[{"type": "RoomWallMaterialChanger", "_meshRenderersToChange": paths}],
                   children=children)
        return template(name, root)

    walls_template("WallsDefault", 5.5, 3.5, [0], [0], [0], [0])
    walls_template("WallsHigh", 5.5, 7.0, [0], [0], [], [])
    walls_template("WallsWideA", 11.0, 3.5, [], [], [0], [0])
    walls_template("WallsWideB", 11.0, 3.5, [5.5], [-5.5], [], [])

    # ------------------------------------------------------------------------ door places
    # Local frame of a side object: the room lies towards +Z, the wall runs along X, the origin is the
    # middle of the wall's thickness (the floor's edge is at z = +0.5).
    # The posts are solid: the locked leaf spans only the space between them, and a player pushed
    # against a post (by a boss, say) must not squeeze past the leaf's end out of the room.
    def posts(mat):
        return [cube("PostLeft", (-OPENING + 0.15, (WALL_HEIGHT + 0.3 - 0.2) / 2, 0), (0.3, WALL_HEIGHT + 0.5, 1.15), mat,
                     collider=True, layer=WALL_LAYER),
                cube("PostRight", (OPENING - 0.15, (WALL_HEIGHT + 0.3 - 0.2) / 2, 0), (0.3, WALL_HEIGHT + 0.5, 1.15), mat,
                     collider=True, layer=WALL_LAYER),
                cube("Lintel", (0, WALL_HEIGHT + 0.15, 0), (2 * OPENING, 0.3, 1.15), mat)]

    # Empty door place: the wall goes on through it, in the room's theme like the walls around it, so a
    # side without a door never reads as a closed door.
    empty_children = [
        obj("Wall", (0, (WALL_HEIGHT - 0.2) / 2, 0), scale=(2 * OPENING, WALL_HEIGHT + 0.2, 1),
            components=[renderer(wall_mesh, theme["Base"]), box_collider((1, 1, 1))], layer=WALL_LAYER),
        obj("WallCap", (0, WALL_HEIGHT + 0.06, 0), scale=(2 * OPENING, 0.12, 1.1), components=[renderer(trim_mesh, theme["Base"])]),
    ]
    template("EmptyDoorPlace", obj("EmptyDoorPlace", static=True, children=empty_children, components=[
        {"type": "RoomWallMaterialChanger", "_meshRenderersToChange": ["Wall", "WallCap"]}]))

    # The door's leaf is a gate of bars; the key locks swap in a leaf mesh that carries a padlock.
    def leaf_boxes():
        boxes = []
        width = 2 * OPENING - 0.6
        n = 9
        for i in range(n):
            x = -width / 2 + 0.1 + i * (width - 0.2) / (n - 1)
            boxes.append(((x, 0.75, 0), (0.1, 1.5, 0.1), texel(0)))
        for y in (0.3, 1.2):
            boxes.append(((0, y, 0), (width, 0.12, 0.14), texel(0)))
        return boxes

    def padlock(uv, big):
        # One through the gate, and a bigger one standing on the lintel, which the game camera sees
        # over every wall, the near one included.
        b = []
        for y, s in ((0.75, 1.35 if big else 1.0), (WALL_HEIGHT + 0.55, 1.7 if big else 1.3)):
            b += [((0, y, 0), (0.5 * s, 0.42 * s, 0.4), uv),
                  ((-0.17 * s, y + 0.3 * s, 0), (0.08 * s, 0.26 * s, 0.08), uv),
                  ((0.17 * s, y + 0.3 * s, 0), (0.08 * s, 0.26 * s, 0.08), uv),
                  ((0, y + 0.43 * s, 0), (0.42 * s, 0.08 * s, 0.08), uv),
                  ((0, y - 0.03, 0), (0.07, 0.16, 0.44), texel(3))]
        if big:  # the gold lock also chains the gate with two straps
            b += [((-0.85, 0.75, 0), (0.9, 0.12, 0.3), uv), ((0.85, 0.75, 0), (0.9, 0.12, 0.3), uv)]
        return b

    leaf_mesh = write_mesh("DoorLeafBars", [leaf_boxes()])
    silver_mesh = write_mesh("DoorLeafSilverLock", [leaf_boxes() + padlock(texel(1), False)])
    gold_mesh = write_mesh("DoorLeafGoldLock", [leaf_boxes() + padlock(texel(2), True)])

    # The rubble is one mesh (two stone colours as two submeshes): heaped on both sides of the opening
    # and over the lintel, so it reads from behind a near wall.
    def rubble_mesh():
        light, dark = [], []
        specs = [(-1.0, 0.25, 0.55, 0.5, 20), (-0.35, 0.3, 0.7, 0.6, -15), (0.4, 0.28, 0.6, 0.55, 35), (1.05, 0.22, 0.5, 0.45, 5),
                 (-0.7, 0.7, 0.5, 0.45, 40), (0.1, 0.8, 0.55, 0.5, -30), (0.75, 0.65, 0.45, 0.4, 12), (-0.2, 1.15, 0.4, 0.35, 25)]
        for z, mirror in ((0.45, 1), (-0.45, -1)):
            for i, (x, y, w, h, yaw) in enumerate(specs):
                (light if i % 2 == 0 else dark).append(((mirror * x, y, z), (w, h, w * 0.9), texel(0, 1), yaw * mirror))
        for i, (x, w) in enumerate(((-0.9, 0.5), (-0.2, 0.65), (0.55, 0.5), (1.15, 0.4))):
            (dark if i % 2 == 0 else light).append(((x, WALL_HEIGHT + 0.45, 0.1 * (i % 2)), (w, 0.35, 0.7), texel(0, 1), 15 * i))
        return write_mesh("Rubble", [light, dark])

    rubble_path = rubble_mesh()

    def rubble_pile():
        return obj("Rubble", active=False, components=[renderer(rubble_path, rubble, rubble_dark)])

    def door_lights():
        # Glowing lamp bars over the opening: green while passable, red while locked.
        open_light = obj("OpenLight", (0, WALL_HEIGHT + 0.15, 0), scale=(0.9, 0.16, 1.25), components=[renderer("Cube", lamp_open)])
        closed_light = obj("ClosedLight", (0, WALL_HEIGHT + 0.15, 0), scale=(0.9, 0.16, 1.25), active=False,
                           components=[renderer("Cube", lamp_closed)])
        return [open_light, closed_light]

    def hint():
        # The player walks into this to use a locked door (a key, a bomb, a hidden mechanism).
        # Its usable type is set by the door when it locks.
        return obj("Hint", (0, 0.75, 0.9), tag="Usable", layer=USABLE_LAYER, active=False,
                   components=[box_collider((2 * OPENING - 0.6, 1.5, 0.8), trigger=True), {"type": "UsableObjectController"}])

    def sill():
        # The doorway's floor, from the room floor's edge out past the trigger: a player walking through
        # the door (and on through the fade) never steps off the floor and counts as falling. The plate
        # shows between the posts; the rest, outside the walls, only carries.
        return obj("Sill", (0, -0.1, -0.4), layer=FLOOR_LAYER, components=[box_collider((2 * OPENING, 0.2, 1.8))],
                   children=[cube("Top", (0, 0.045, 0.335), (2 * OPENING - 0.6, 0.1, 1.05), frame)])

    def locked_collider():
        # Stops the player at a locked door. It belongs to the leaf, so it sinks and goes with it when the
        # door opens.
        return obj("LockedCollider", (0, 0.75, -0.3), layer=WALL_LAYER, components=[box_collider((2 * OPENING - 0.6, 1.5, 0.3))])

    def door_common(leaf_material, leaf, extra_children, status, controller_extra):
        children = posts(frame) + [sill()] + [
            obj("Leaf", children=[obj("Gate", components=[renderer(leaf, leaf_material)]), locked_collider()]),
            # Behind the locked collider: only an open door can be walked into, so a player waiting at a
            # locked door (in its doorway, say) goes through once it opens and walks on.
            obj("DoorTrigger", (0, 0.75, -0.65), tag="Door", components=[box_collider((2 * OPENING - 0.6, 1.5, 0.4), trigger=True)]),
            hint(),
        ] + extra_children
        controller = {"type": "DoorController", "_hintUsableObject": "Hint", "_meshFilter": "Leaf/Gate",
                      "_lockedCollider": "Leaf/LockedCollider", "DoorStatus": status}
        controller.update(controller_extra)
        return children, controller

    children, controller = door_common(door_mat, leaf_mesh, [rubble_pile()] + door_lights(), 0, {
        "_bombLockedObject": "Rubble", "_openLight": "OpenLight", "_closedLight": "ClosedLight",
        "_lockedSilverMesh": silver_mesh, "_lockedGoldMesh": gold_mesh})
    template("Door", obj("Door", components=[controller, {"type": "Animator", "controller": "animations/rooms/Door"}],
                         children=children))

    # The hidden door looks like a cracked wall panel until it is revealed.
    children, controller = door_common(hidden, "Cube", [], 6, {})
    children = [c for c in children if c["name"] != "Leaf"] + [
        obj("Leaf", children=[obj("Gate", (0, (WALL_HEIGHT - 0.2) / 2, 0), scale=(2 * OPENING - 0.6, WALL_HEIGHT + 0.2, 0.8),
                                  components=[renderer("Cube", hidden)]),
                              cube("Crack0", (-0.3, 0.9, 0.41), (0.05, 0.7, 0.02), crack, rotation=(0, 0, 25)),
                              cube("Crack1", (0.05, 0.55, 0.41), (0.05, 0.5, 0.02), crack, rotation=(0, 0, -30)),
                              cube("Crack2", (0.3, 0.95, 0.41), (0.05, 0.45, 0.02), crack, rotation=(0, 0, 15)),
                              locked_collider()])]
    template("HiddenDoor", obj("HiddenDoor", components=[controller, {"type": "Animator", "controller": "animations/rooms/HiddenDoor"}],
                               children=children))

    def door_animation(default):
        leaf_down = -WALL_HEIGHT - 0.1
        return {"parameters": [], "layers": [{"name": "Base", "defaultState": default, "states": [
            # The leaf sinks into the floor and is put away there.
            {"name": "Lock", "length": 0, "tracks": [
                {"path": "Leaf", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}]},
                {"path": "Leaf", "property": "active", "keys": [{"t": 0, "v": 1}]}]},
            {"name": "Openning", "length": 0.6, "tracks": [
                {"path": "Leaf", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.6, "v": [0, leaf_down, 0]}]},
                {"path": "Leaf", "property": "active", "keys": [{"t": 0, "v": 1}, {"t": 0.6, "v": 0}]}]},
            {"name": "Open", "length": 0, "tracks": [
                {"path": "Leaf", "property": "localPosition", "keys": [{"t": 0, "v": [0, leaf_down, 0]}]},
                {"path": "Leaf", "property": "active", "keys": [{"t": 0, "v": 0}]}]}],
            "transitions": [{"from": "Openning", "to": "Open", "exitTime": 1}]}]}

    write("animations/rooms/Door.json", door_animation("Open"))
    write("animations/rooms/HiddenDoor.json", door_animation("Lock"))

    # -------------------------------------------------------------------------- floors
    def plate_name(x, y):
        k = 66 + x - 11 * y
        return "plate_floor.0" + (f"-{abs(k):02d}" if k < 0 else f"{k:02d}")

    def whole_floor(name, width, height):
        sx, sz = -width / 2 + 0.5, -height / 2 + 0.5
        halves = []
        for half, columns in (("floor", range(min(width, 11))), ("floorRight", range(11, width))):
            plates = []
            for y in range(height - 1, -1, -1):
                for x in columns:
                    plates.append(obj(plate_name(x % 11, y), (sx + x, 0, sz + y), layer=FLOOR_LAYER,
                                      components=[renderer(plate_mesh, theme["Base"])]))
            if plates:
                halves.append(obj(half, children=plates))
        pit_plane = obj("Pit", (0, -3, 0), scale=(width, 0.1, height), components=[renderer(pit_mesh, theme["Base"])])
        return template(name, obj(name, static=True, children=halves + [pit_plane]))

    whole_floor("FloorQuad", 11, 7)
    whole_floor("FloorQuadDoubleHeigh", 11, 14)
    whole_floor("FloorQuadDoubleWidth", 22, 7)
    template("DownFloor", obj("DownFloor", (0, -3, 0), scale=(11, 0.1, 14), components=[renderer("Cube", pit)]))
    template("DownFloorDoubleWidth", obj("DownFloorDoubleWidth", (0, -3, 0), scale=(22, 0.1, 7), components=[renderer("Cube", pit)]))

    # Floor tiles. A tile block shows its side and a dark rim on the edges that face a hole. Tiles are
    # drawn from the theme palette (top in the floor colour, body in the wall colour, rims in the trim)
    # like the whole-room floors, so the builder gives them the room's theme and a room reads the same
    # whichever floor it was laid with. The stretched pieces repeat a texture of their own instead
    # (AutoTiltTexture would scale the palette coordinates off the floor colour).
    def tile_template(name, rims, length=1, auto_tilt=False, raised=0.0):
        top = raised
        body_h = 0.6 + raised
        if auto_tilt:
            top_part, side_part, rim_part, bed_part = ("Cube", tile), ("Cube", tile_side), ("Cube", tile_edge), ("Cube", tile)
        else:
            top_part, side_part, rim_part, bed_part = ((floor_box, theme["Base"]), (wall_mesh, theme["Base"]),
                                                       (trim_mesh, theme["Base"]), (floor_box, theme["Base"]))
        comps = [box_collider((length, body_h, 1), (0, top - body_h / 2, 0))]
        children = [obj("Top", (0, top - 0.05, 0), scale=(length - 0.03, 0.1, 0.97), components=[renderer(*top_part)]
                        + ([{"type": "AutoTiltTexture"}] if auto_tilt else [])),
                    obj("Bed", (0, top - 0.15, 0), scale=(length, 0.1, 1), components=[renderer(*bed_part)]),
                    obj("Body", (0, top - 0.1 - (body_h - 0.1) / 2, 0), scale=(length - 0.07, body_h - 0.1, 0.93),
                        components=[renderer(*side_part)])]
        for side in rims:
            if side == "U":
                pos, size = (0, top + 0.02, 0.44), (length - 0.03, 0.06, 0.09)
            elif side == "D":
                pos, size = (0, top + 0.02, -0.44), (length - 0.03, 0.06, 0.09)
            elif side == "R":
                pos, size = (length / 2 - 0.06, top + 0.02, 0), (0.09, 0.06, 0.97)
            else:
                pos, size = (-length / 2 + 0.06, top + 0.02, 0), (0.09, 0.06, 0.97)
            children.append(obj("Rim" + side, pos, scale=size, components=[renderer(*rim_part)]))
        return template(name, obj(name, layer=FLOOR_LAYER, components=comps, children=children))

    template("Floor", obj("Floor", layer=FLOOR_LAYER, components=[box_collider((1.1, 0.2, 1.1), (0, -0.1, 0))],
                          children=[obj("Top", components=[renderer(plate_mesh, theme["Base"])])]))
    # Rims by tile, in the tile's own orientation (the builder turns them to face the holes).
    tile_template("FloorCube1", [])
    tile_template("FloorCube2", ["U", "R"])
    tile_template("FloorCube3", ["U"])
    tile_template("FloorCube4", ["U", "D", "L", "R"])
    tile_template("FloorCube5", [], raised=0.25)
    tile_template("FloorCube6", ["U", "D"])
    tile_template("FloorCube7", ["U", "D", "L"])
    tile_template("FloorCube8", ["L"])
    tile_template("FloorCube9", ["U", "L", "R"])
    tile_template("FloorCube10", ["U", "D"], length=2)
    tile_template("FloorCube11", ["U", "D"], length=3, auto_tilt=True)

    # Puzzle floor pieces: slate tiles with a glowing groove the ball follows.
    grooves = {
        1: [((0, 0), (0.16, 1.0))],
        2: [((0, 0.25), (0.16, 0.5)), ((0.25, 0), (0.5, 0.16))],
        3: [((0, 0), (0.16, 1.0)), ((0.25, 0), (0.5, 0.16))],
        4: [((0, 0), (0.16, 1.0)), ((0, 0), (1.0, 0.16))],
        5: [((0, 0.25), (0.16, 0.5)), ((0, 0), (0.34, 0.34))],
        6: [((-0.2, 0), (0.12, 1.0)), ((0.2, 0), (0.12, 1.0))],
        7: [((0, 0), (0.4, 0.4))],
        8: [((0, 0), (0.16, 1.0)), ((0, 0.38), (0.6, 0.12))],
        9: [((-0.3, 0.3), (0.24, 0.24)), ((0.3, -0.3), (0.24, 0.24)), ((-0.3, -0.3), (0.24, 0.24)), ((0.3, 0.3), (0.24, 0.24))],
        10: [],
    }
    for i, marks in grooves.items():
        name = f"FloorPuzzleCube{i}"
        children = [obj("Top", (0, -0.05, 0), scale=(0.97, 0.1, 0.97), components=[renderer("Cube", puzzle)]),
                    obj("Bed", (0, -0.15, 0), scale=(1, 0.1, 1), components=[renderer("Cube", puzzle)]),
                    obj("Body", (0, -0.35, 0), scale=(0.93, 0.5, 0.93), components=[renderer("Cube", tile_side)])]
        for j, ((gx, gz), (w, d)) in enumerate(marks):
            children.append(obj(f"Groove{j}", (gx, 0.005, gz), scale=(w, 0.02, d), components=[renderer("Cube", groove)]))
        template(name, obj(name, layer=FLOOR_LAYER, components=[box_collider((1, 0.6, 1), (0, -0.3, 0))], children=children))

    # The hole's own template only marks the spot (the builder lays nothing there).
    template("FloorHole", obj("FloorHole", children=[
        obj("Mark", (0, -0.6, 0), scale=(0.9, 0.02, 0.9), components=[renderer("Cube", hole_mark)]),
        obj("EdgeU", (0, -0.02, 0.47), scale=(1, 0.04, 0.06), components=[renderer("Cube", hazard)]),
        obj("EdgeD", (0, -0.02, -0.47), scale=(1, 0.04, 0.06), components=[renderer("Cube", hazard)])]))

    # ------------------------------------------------------------------------- blocks
    def block_template(name, height, body_mat, top_mat, trims, size=(1, 1), layer=OBSTACLE_LAYER):
        w, d = size
        children = [obj("Body", (0, height / 2, 0), scale=(w - 0.02, height, d - 0.02), components=[renderer("Cube", body_mat)]),
                    obj("Top", (0, height + 0.03, 0), scale=(w, 0.06, d), components=[renderer("Cube", top_mat)])]
        for side in trims:
            if side == "U":
                pos, sc = (0, height / 2, d / 2 - 0.02), (w - 0.1, height * 0.8, 0.06)
            elif side == "R":
                pos, sc = (w / 2 - 0.02, height / 2, 0), (0.06, height * 0.8, d - 0.1)
            elif side == "band":
                pos, sc = (0, height * 0.5, 0), (w + 0.01, 0.12, d + 0.01)
            children.append(obj("Trim" + side, pos, scale=sc, components=[renderer("Cube", block_trim if side != "band" else crate_band)]))
        return template(name, obj(name, static=True, layer=layer, components=[box_collider((w, height, d), (0, height / 2, 0))],
                                  children=children))

    block_template("LowBlock", 0.7, crate, crate_band, ["band"], size=(0.9, 0.9))
    block_template("LowBlockWide", 0.7, crate, crate_band, ["band"])
    block_template("BlockCenter", WALL_HEIGHT, block, block_top, [], layer=WALL_LAYER)
    block_template("BlockSide", WALL_HEIGHT, block, block_top, ["U"], layer=WALL_LAYER)
    block_template("BlockCorner", WALL_HEIGHT, block, block_top, ["U", "R"], layer=WALL_LAYER)

    steps = []
    for i in range(3):
        h = 0.2 * (i + 1)
        z = -0.33 + i * 0.33
        steps.append(obj(f"Step{i}", (0, h / 2, z), scale=(0.96, h, 0.33), layer=FLOOR_LAYER,
                         components=[renderer("Cube", stairs), box_collider((1, 1, 1))]))
        steps.append(obj(f"Nose{i}", (0, h + 0.01, z - 0.14), scale=(0.96, 0.03, 0.05), components=[renderer("Cube", block_trim)]))
    template("Stairs", obj("Stairs", static=True, children=steps))

    # ------------------------------------------------------------------------- hatches
    def hatch_template(name, lid_mat, stripe_mat, frame_mat):
        lids = [obj("LidLeft", (-0.24, -0.04, 0), scale=(0.46, 0.08, 0.92), components=[renderer("Cube", lid_mat)]),
                obj("LidRight", (0.24, -0.04, 0), scale=(0.46, 0.08, 0.92), components=[renderer("Cube", lid_mat)]),
                obj("StripeLeft", (-0.24, 0.005, 0), scale=(0.08, 0.01, 0.8), components=[renderer("Cube", stripe_mat)]),
                obj("StripeRight", (0.24, 0.005, 0), scale=(0.08, 0.01, 0.8), components=[renderer("Cube", stripe_mat)])]
        platform = obj("hatch_floor", (0, -1.2, 0), children=[
            obj("Platform", (0, -0.05, 0), scale=(0.9, 0.1, 0.9), components=[renderer("Cube", tile_side)])])
        hatch = obj("hatch", layer=FLOOR_LAYER, components=[box_collider((1, 0.2, 1), (0, -0.1, 0))], children=lids + [platform])
        rim = [obj("FrameU", (0, -0.03, 0.48), scale=(1, 0.06, 0.04), components=[renderer("Cube", frame_mat)]),
               obj("FrameD", (0, -0.03, -0.48), scale=(1, 0.06, 0.04), components=[renderer("Cube", frame_mat)]),
               obj("FrameL", (-0.48, -0.03, 0), scale=(0.04, 0.06, 1), components=[renderer("Cube", frame_mat)]),
               obj("FrameR", (0.48, -0.03, 0), scale=(0.04, 0.06, 1), components=[renderer("Cube", frame_mat)]),
               obj("Shaft", (0, -0.7, 0), scale=(0.96, 1.2, 0.96), components=[renderer("Cube", pit)])]
        # The hatch opens (Closed → Opening → Opened) when the room controller activates its floor.
        behaviour = [{"type": "Animator", "controller": "animations/floors/Hatch"}, {"type": "ActivatableFloorController"}]
        return template(name, obj(name, components=behaviour, children=[hatch] + rim))

    hatch_template("ActivatableFloor", hazard, hazard_dark, hazard_dark)
    hatch_template("ActivatableFloorPuzzle", puzzle, groove, groove)

    # ---------------------------------------------------------------------- theme lights
    lights = {"DirectionLightBase": ("#ffffff", 1.0), "DirectionLightStorehouse": ("#ffe0b0", 1.0),
              "DirectionLightHall": ("#dcecff", 1.0), "DirectionLightGarden": ("#fff2b8", 0.95),
              "DirectionLightBoss": ("#e0584c", 0.85), "DirectionLightShootingRange": ("#ffffff", 1.1)}
    for name, (colour, intensity) in lights.items():
        template(name, obj(name, (0, 8, 0), rotation=(55, -35, 0),
                           components=[{"type": "Light", "color": colour, "intensity": intensity}]))


if __name__ == "__main__":
    main()

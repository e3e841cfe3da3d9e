#!/usr/bin/env python3
"""Writes HUD.json, the in-game HUD canvas, from the layout below (canvas units of the 1920 x 1080
reference; bottom-right controls are placed from that corner). Run: python3 assets/templates/hud/generate.py"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
AMBER = "#ffb300ff"; PANEL = [0.06, 0.07, 0.10, 0.78]; WHITE = "#ffffffff"; DIM = [0, 0, 0, 0.55]

def rt(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), amax=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}
def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * inset, -2 * inset]}
def img(sprite=None, color=WHITE, ray=False, **kw):
    c = {"type": "Image", "color": color, "raycastTarget": ray}
    if sprite: c["sprite"] = sprite
    c.update(kw); return c
def text(t, size, align=4, color=WHITE, wrap=True):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": color, "wrap": wrap, "raycastTarget": False}
def obj(name, comps, children=None, active=True):
    o = {"name": name}
    if not active: o["active"] = False
    o["components"] = comps
    if children: o["children"] = children
    return o
def icon(name, sprite, size, pos=(0, 0), color=WHITE, anchor=(0.5, 0.5)):
    return obj(name, [rt(anchor, None, pos, size), img("sprites/hud/" + sprite, color, preserveAspect=True)])

BR = (1, 0); BL = (0, 0); TL = (0, 1); TR = (1, 1)

def round_button(name, sprite, centre, d, anchor=BR, active=False, clickme=True, color=PANEL):
    kids = []
    if clickme:
        kids.append(obj("Glow", [rt(size=(d + 44, d + 44)), img("builtin/Circle", [1, 0.7, 0, 0])]))
    kids += [obj("Face", [stretch(), img("builtin/Circle", color)]),
             obj("Rim", [stretch(), img("builtin/Ring", AMBER)]),
             icon("Icon", sprite, (d * 0.58, d * 0.58))]
    comps = [rt(anchor, None, centre, (d, d)), img("builtin/Circle", [1, 1, 1, 0], ray=True),
             {"type": "Button", "targetGraphic": "Main/" + name + "/Face"}]
    if clickme:
        comps.append({"type": "Animator", "controller": "animations/hud/HudButton"})
    return obj(name, comps, kids, active)

def joystick(name, centre, area, base, sprite, anchor, hint_name):
    handle = obj("Handle", [rt(size=(base * 0.46, base * 0.46)), img("builtin/Circle", AMBER)],
                 [icon("Icon", sprite, (base * 0.28, base * 0.28), color="#1b1d22ff")])
    back = obj("Background", [rt(size=(base, base)), img("builtin/Circle", [0.06, 0.07, 0.10, 0.45])],
               [obj("Rim", [stretch(), img("builtin/Ring", [1, 1, 1, 0.85])]), handle])
    hint = obj(hint_name, [rt(size=(base + 90, base + 90)), img("builtin/Ring", AMBER),
                           {"type": "Animator", "controller": "animations/hud/HudHint"}], active=False)
    return obj(name, [rt(anchor, None, centre, (area, area)), img(None, [0, 0, 0, 0], ray=True),
                      {"type": "DynamicFixedJoystick", "deadZone": 0.1, "handleRange": 1,
                       "background": f"Main/{name}/Background", "handle": f"Main/{name}/Background/Handle",
                       "moveThreshold": 1}],
               [back, hint])

def key_icon(name, sprite, x):
    return obj(name, [rt(TL, (0, 1), (x, -124), (96, 96)), img("builtin/RoundedRect", PANEL),
                      {"type": "Animator", "controller": "animations/hud/HudIcon"}],
               [icon("Icon", sprite, (70, 70))], active=False)

def wide_button(name, label, centre, extra_icon=None):
    kids = [obj("Face", [stretch(), img("builtin/RoundedRect", AMBER)])]
    if extra_icon:
        kids.append(icon("Icon", extra_icon, (60, 60), (-92, 0), "#1b1d22ff"))
        kids.append(obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [36, 0], "sizeDelta": [-90, 0]},
                                  text(label, 48, 4, "#1b1d22ff", False)]))
    else:
        kids.append(obj("Label", [stretch(12), text(label, 44, 4, "#1b1d22ff", False)]))
    return obj(name, [rt(BR, None, centre, (340, 136)), img(None, [1, 1, 1, 0], ray=True),
                      {"type": "Button", "targetGraphic": "Main/" + name + "/Face"},
                      {"type": "Animator", "controller": "animations/hud/HudPopup"}], kids, active=False)

# bottom-right cluster, positions from the corner
main = obj("Main", [stretch()], [
    {"template": "templates/ui/PlayerHealthBar", "name": "PlayerHealthBar"},
    key_icon("KeyIcon", "Key", 40), key_icon("GoldKeyIcon", "GoldKey", 150), key_icon("MedicalKitIcon", "MedicalKit", 260),
    round_button("MainMenuButton", "Home", (-100, -100), 136, TR, active=True, clickme=False),
    round_button("InventoryButton", "Bag", (-270, -100), 140, TR, active=True, clickme=False),
    round_button("MapButton", "Map", (-440, -100), 140, TR),
    round_button("TeleportButton", "Teleport", (-610, -100), 140, TR),
    joystick("MoveJoystick", (360, 330), 640, 300, "Move", BL, "MoveHint"),
    joystick("ShootJoystick", (-270, 280), 400, 250, "Pistol", BR, "ShootHint"),
    joystick("BombJoystick", (-625, 440), 280, 190, "Bomb", BR, "BombHint"),
    round_button("MeleeButton", "Sword", (-620, 140), 180),
    round_button("JumpButton", "Jump", (-200, 610), 160),
    wide_button("UseButton", "Use", (-330, 790)),
    wide_button("BuyButton", "0", (-330, 790), "Gear"),
])
inv = next(c for c in main["children"] if c.get("name") == "InventoryButton")
inv["components"].append({"type": "InventoryButtonController"})
# the parts counter under the key icons
main["children"].append(obj("PartsCounter", [rt(TL, (0, 1), (40, -236), (220, 84)), img("builtin/RoundedRect", PANEL)], [
    icon("Icon", "Gear", (60, 60), (44, 0), AMBER, anchor=(0, 0.5)),
    obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [36, 0], "sizeDelta": [-92, 0]},
                  text("0", 44, 3, WHITE, False), {"type": "PartsCounter"}])]))
# the bomb counter sits on the bomb joystick's area so it shows and hides with it
bomb = next(c for c in main["children"] if c["name"] == "BombJoystick")
bomb["children"].append(obj("BombsCounter", [rt((1, 1), None, (-62, -62), (84, 84)), img("builtin/Circle", PANEL)],
                            [obj("Label", [stretch(), text("0", 44, 4)])]))
# the weapon joysticks wait for the player's weapons
for j in main["children"]:
    if j.get("name") in ("ShootJoystick", "BombJoystick"):
        j["active"] = False
# keep key order tidy: name, active, components, children
def tidy(o):
    if "template" in o: return o
    out = {"name": o["name"]}
    if "active" in o: out["active"] = o["active"]
    out["components"] = o["components"]
    if "children" in o: out["children"] = [tidy(c) for c in o["children"]]
    return out
main = tidy(main)

def close_button():
    return obj("CloseButton", [rt((1, 1), None, (-10, -10), (120, 120)), img("builtin/Circle", AMBER, ray=True),
                               {"type": "Button"}], [icon("Icon", "Close", (56, 56), color="#1b1d22ff")])

small = obj("SmallMessage", [rt((0.5, 1), (0.5, 1), (0, -130), (1100, 120)), img("builtin/RoundedRect", PANEL),
                             {"type": "Animator", "controller": "animations/hud/HudPopup", "updateMode": 1}],
            [icon("Icon", "Key", (84, 84), (70, 0), anchor=(0, 0.5)),
             obj("Text", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [50, 0], "sizeDelta": [-160, -16]},
                          text("", 40, 3)])], active=False)
medium = obj("MediumMessage", [stretch(), img(None, DIM, ray=True)], [
    obj("Window", [rt(size=(1100, 600), pos=(0, -40)), img("builtin/RoundedRect", AMBER),
                   {"type": "Animator", "controller": "animations/hud/HudPopup", "updateMode": 1}],
        [obj("Inner", [stretch(8), img("builtin/RoundedRect", [0.09, 0.10, 0.13, 0.97])]),
         icon("Icon", "Sword", (190, 190), (0, 165)),
         obj("Text", [rt(size=(960, 250), pos=(0, -110)), text("", 48, 4)]),
         close_button()])], active=False)
big = obj("BigMessage", [stretch(), img(None, DIM, ray=True),
                         {"type": "BigMessageUIController", "_title": "Messages/BigMessage/Window/Title",
                          "_message": "Messages/BigMessage/Window/Body",
                          "_warningThemeObjects": ["Messages/BigMessage/Window/WarningHeader", "Messages/BigMessage/Window/WarningFrame"],
                          "_infoThemeObjects": ["Messages/BigMessage/Window/InfoHeader", "Messages/BigMessage/Window/InfoFrame"]}], [
    obj("Window", [rt(size=(1400, 700), pos=(0, -70)), img("builtin/RoundedRect", [0.95, 0.93, 0.86, 0.97]),
                   {"type": "Animator", "controller": "animations/hud/HudPopup", "updateMode": 1}],
        [obj("InfoFrame", [stretch(-6), img("builtin/RoundedRect", [0.1, 0.65, 0.7, 0.0])], [
             obj("Border", [stretch(), img("sprites/ui/Panel", [0.1, 0.62, 0.68, 1])])], active=False),
         obj("WarningFrame", [stretch(-6), img("builtin/RoundedRect", [0.85, 0.2, 0.1, 0.0])], [
             obj("Border", [stretch(), img("sprites/ui/Panel", [0.86, 0.22, 0.12, 1])])], active=False),
         obj("Paper", [stretch(10), img("builtin/RoundedRect", [0.97, 0.95, 0.89, 1])]),
         obj("InfoHeader", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -10], "sizeDelta": [-20, 130]},
                            img("builtin/RoundedRect", [0.1, 0.55, 0.62, 1])],
             [icon("Icon", "Info", (96, 96), (80, 0), anchor=(0, 0.5))], active=False),
         obj("WarningHeader", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -10], "sizeDelta": [-20, 130]},
                               img("builtin/RoundedRect", [0.78, 0.18, 0.1, 1])],
             [icon("Icon", "Warning", (96, 96), (80, 0), anchor=(0, 0.5))], active=False),
         obj("Title", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [70, -40], "sizeDelta": [-380, 70]},
                       text("", 46, 3, WHITE, False)]),
         obj("Body", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, -50], "sizeDelta": [-160, -300]},
                      text("", 42, 0, "#23252bff")]),
         close_button()])], active=False)

def localized(term, size, align=4, color=WHITE, wrap=False):
    return [text("", size, align, color, wrap), {"type": "LocalizedText", "Term": term}]

def menu_close(path=""):
    """The close button of a menu panel: a thumb wide, in the panel's top-right corner."""
    return obj("CloseButton", [rt((1, 1), (1, 1), (-14, -14), (136, 136)), img("builtin/Circle", AMBER, ray=True),
                               {"type": "Button"}],
               [icon("Icon", "Close", (60, 60), color=DARK)])

DARK = "#1b1d22ff"
# The world map: 12 x 8 cells, the first cell at the lower left, each column filled upwards (cells are
# made x by x, y by y), so cell (x, y) is drawn in column x and row y.
MAP_CELL, MAP_GAP = 104, 6
map_grid_w, map_grid_h = 12 * MAP_CELL + 11 * MAP_GAP, 8 * MAP_CELL + 7 * MAP_GAP
map_menu = obj("MapMenu", [stretch(), img(None, DIM, ray=True),
                           {"type": "MapMenuController", "_mapAnimator": "MapMenu/Window", "_mapCellPrefab": "templates/hud/MapCell",
                            "_teleportText": "MapMenu/Window/TeleportText",
                            "_iconHome": "sprites/hud/Home", "_iconBombShop": "sprites/hud/Bomb", "_iconPharmacy": "sprites/hud/Cross",
                            "_iconHeal": "sprites/hud/Heart", "_iconTeleport": "sprites/hud/Teleport", "_iconEvil": "sprites/hud/Skull",
                            "_iconWrench": "sprites/hud/Wrench", "_iconCurrentRoom": "sprites/hud/Pin",
                            "_iconQuestion": "sprites/hud/Question", "_iconLocked": "sprites/hud/Lock",
                            "_aboveGridMarker": "MapMenu/Window/AboveGrid", "_closeButton": "MapMenu/Window/CloseButton"}], [
    obj("Window", [rt(size=(map_grid_w + 80, map_grid_h + 150), pos=(0, -8)), img("builtin/RoundedRect", [0.09, 0.10, 0.13, 0.97]),
                   {"type": "Animator", "controller": "animations/hud/MenuPanel", "updateMode": 1}], [
        obj("Title", [rt((0, 1), (0, 1), (48, -24), (800, 80))] + localized("MapTitle", 52, 3)),
        obj("TeleportText", [rt((0, 1), (0, 1), (290, -24), (920, 80))] + localized("MapTeleportCaption", 40, 3, AMBER), active=False),
        obj("Grid", [rt((0.5, 0), (0.5, 0), (0, 40), (map_grid_w, map_grid_h)),
                     {"type": "GridLayoutGroup", "cellSize": [MAP_CELL, MAP_CELL], "spacing": [MAP_GAP, MAP_GAP],
                      "startCorner": 2, "startAxis": 1, "constraint": 2, "constraintCount": 8}]),
        obj("AboveGrid", [rt((0.5, 0), None, (0, 40 + map_grid_h + 30), (56, 56)),
                          img("sprites/hud/Pin", AMBER, preserveAspect=True),
                          {"type": "Animator", "controller": "animations/hud/MapIcon", "updateMode": 1}], active=False),
        menu_close("MapMenu/Window")])], active=False)

map_cell = obj("MapCell", [rt(size=(MAP_CELL, MAP_CELL)),
                           {"type": "MapCellController", "_backgroundImage": "Background", "_superBackgroundImage": "SuperBackground",
                            "_hiddenBackground": "Hidden",
                            "_transitions1": "sprites/map/Transitions1", "_transitions2": "sprites/map/Transitions2",
                            "_transitions2edge": "sprites/map/Transitions2Edge", "_transitions3": "sprites/map/Transitions3",
                            "_transitions4": "sprites/map/Transitions4",
                            "_transitionLeftWithEmptyRight": "sprites/map/LeftWithEmptyRight",
                            "_transitionDownWithEmptyRight": "sprites/map/DownWithEmptyRight",
                            "_transitionDownWithEmptyUp": "sprites/map/DownWithEmptyUp",
                            "_noTransitionWithEmptyDown": "sprites/map/NoTransitionWithEmptyDown",
                            "_storehouseColor": [0.86, 0.66, 0.36, 1], "_hallColor": [0.56, 0.82, 0.82, 1],
                            "_gardenColor": [0.56, 0.80, 0.42, 1], "_bossColor": [0.64, 0.22, 0.40, 1]}], [
    obj("SuperBackground", [stretch(), img("builtin/White", [0.86, 0.88, 0.92, 1])]),
    obj("Background", [stretch(), img("sprites/map/Transitions4", [0.10, 0.11, 0.15, 0.92])]),
    obj("Hidden", [stretch(), img("builtin/RoundedRect", [0.30, 0.33, 0.40, 1])], active=False),
    obj("Icon", [rt(size=(60, 60)), img("sprites/hud/Question", DARK, preserveAspect=True),
                 {"type": "Animator", "controller": "animations/hud/MapIcon", "updateMode": 1}]),
    obj("TapArea", [rt(size=(150, 150)), img(None, [1, 1, 1, 0], ray=True)], active=False)])

def panel(name, size, children, pos=(0, 0), active=False):
    """A menu over the HUD: a dim layer that takes every touch, and a window in the middle."""
    return obj(name, [stretch(), img(None, DIM, ray=True)], [
        obj("Window", [rt(size=size, pos=pos), img("builtin/RoundedRect", [0.09, 0.10, 0.13, 0.97]),
                       {"type": "Animator", "controller": "animations/hud/MenuPanel", "updateMode": 1}],
            children + [menu_close("")])], active=active)

def header(term):
    return obj("Title", [rt((0, 1), (0, 1), (48, -28), (760, 84))] + localized(term, 52, 3))

def parts_pill(x):
    """The player's parts, in a menu's header left of its close button."""
    return obj("Parts", [rt((1, 1), (1, 1), (x, -32), (230, 84)), img("builtin/RoundedRect", [0.16, 0.17, 0.21, 1])], [
        icon("Icon", "Gear", (60, 60), (44, 0), AMBER, anchor=(0, 0.5)),
        obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [36, 0], "sizeDelta": [-92, 0]},
                      text("0", 44, 3, WHITE, False), {"type": "PartsCounter"}])])

# The workbench: four recipes side by side, each a card that is the button.
RECIPES = [("Sword", "CraftSword"), ("Pistol", "CraftPistol"), ("Bag", "CraftBackpack"), ("Teleport", "CraftTeleport")]
CARD_W, CARD_H = 330, 520
def recipe(i, sprite, term):
    x = (i - 1.5) * (CARD_W + 24)
    base = f"CraftingMenu/Window/Recipe{i + 1}"
    return obj(f"Recipe{i + 1}", [rt(pos=(x, -60), size=(CARD_W, CARD_H)), img("builtin/RoundedRect", [0.18, 0.19, 0.24, 1], ray=True),
                                  {"type": "Button"},
                                  {"type": "Animator", "controller": "animations/hud/MenuPanel", "updateMode": 1},
                                  {"type": "CraftingMenuButtonController", "_enabledNode": base + "/Enabled", "_lockedNode": base + "/Locked",
                                   "_activatedNode": base + "/Crafted", "_priceText": base + "/Enabled/Price/Label"}], [
        icon("Icon", sprite, (170, 170), (0, 140)),
        obj("Name", [rt(pos=(0, -15), size=(CARD_W - 30, 120))] + localized(term, 38, 4, WHITE, True)),
        obj("Enabled", [stretch()], [
            obj("Price", [rt((0.5, 0), (0.5, 0), (0, 30), (260, 110)), img("builtin/RoundedRect", AMBER)], [
                icon("Icon", "Gear", (64, 64), (52, 0), DARK, anchor=(0, 0.5)),
                obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [40, 0], "sizeDelta": [-100, 0]},
                              text("0", 52, 3, DARK, False)])])]),
        obj("Locked", [stretch()], [
            obj("Shade", [stretch(), img("builtin/RoundedRect", [0.05, 0.05, 0.07, 0.55])]),
            icon("Lock", "Lock", (70, 70), (0, 120), [0.75, 0.77, 0.82, 1], anchor=(0.5, 0)),
            obj("Label", [rt((0.5, 0), (0.5, 0), (0, 40), (CARD_W - 30, 70))] + localized("CraftLocked", 32, 4, [0.8, 0.82, 0.86, 1], True))],
            active=False),
        obj("Crafted", [stretch()], [
            obj("Badge", [rt((0.5, 0), (0.5, 0), (0, 30), (260, 110)), img("builtin/RoundedRect", [0.2, 0.62, 0.36, 1])], [
                icon("Icon", "Check", (56, 56), (46, 0), WHITE, anchor=(0, 0.5)),
                obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [36, 0], "sizeDelta": [-92, 0]}]
                    + localized("CraftDone", 40, 3))])], active=False)])

crafting = panel("CraftingMenu", (4 * CARD_W + 3 * 24 + 80, CARD_H + 220),
                 [header("CraftingTitle"), parts_pill(-170)] + [recipe(i, sp, t) for i, (sp, t) in enumerate(RECIPES)], pos=(0, -10))
crafting["components"].append({"type": "CraftingMenuController", "_buttons": [f"CraftingMenu/Window/Recipe{i}" for i in range(1, 5)]})

# The inventory: a grid of what the player carries; a tap on a cell puts one down in the room.
INV_CELL_W, INV_CELL_H, INV_GAP, INV_COLUMNS, INV_ROWS = 220, 200, 16, 6, 3
inv_w = INV_COLUMNS * INV_CELL_W + (INV_COLUMNS - 1) * INV_GAP
inv_h = INV_ROWS * INV_CELL_H + (INV_ROWS - 1) * INV_GAP
inventory = panel("InventoryMenu", (inv_w + 80, inv_h + 330), [
    header("InventoryTitle"), parts_pill(-170),
    obj("Health", [rt((0, 1), (0, 1), (48, -128), (300, 70))], [
        icon("Icon", "Heart", (56, 56), (28, 0), [0.92, 0.3, 0.35, 1], anchor=(0, 0.5)),
        obj("Value", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [40, 0], "sizeDelta": [-80, 0]},
                      text("10 / 10", 40, 3, WHITE, False)])]),
    obj("Hint", [rt((0, 1), (0, 1), (380, -128), (inv_w - 330, 70))] + localized("InventoryHint", 34, 3, [0.78, 0.8, 0.85, 1], True)),
    obj("Grid", [rt((0.5, 0), (0.5, 0), (0, 40), (inv_w, inv_h)),
                 {"type": "GridLayoutGroup", "cellSize": [INV_CELL_W, INV_CELL_H], "spacing": [INV_GAP, INV_GAP],
                  "startCorner": 0, "startAxis": 0, "constraint": 1, "constraintCount": INV_COLUMNS}])], pos=(0, -10))
ITEM_ICONS = [(3, "Key"), (42, "GoldKey"), (38, "MedicalKit"), (36, "Bomb"), (60, "Map"), (79, "Teleport"), (88, "Bag"),
              (80, "Jump"), (89, "Bag"), (87, "Teleport"), (115, "Fish"), (116, "Fish"), (117, "Fish")]
inventory["components"].append({"type": "InventoryMenuController", "_healthValueText": "InventoryMenu/Window/Health/Value",
                                 "_cellPrefab": "templates/hud/InventoryCell",
                                 "_icons": [{"Type": t, "Icon": "sprites/hud/" + n} for t, n in ITEM_ICONS]})
inventory_cell = obj("InventoryCell", [rt(size=(INV_CELL_W, INV_CELL_H)), img("builtin/RoundedRect", [0.18, 0.19, 0.24, 1], ray=True),
                                       {"type": "Button"}, {"type": "InventoryButtonController"}], [
    icon("Icon", "Bag", (84, 84), (0, 40)),
    obj("TitleText", [rt((0.5, 0), (0.5, 0), (0, 10), (INV_CELL_W - 20, 80)), text("", 30, 4, WHITE, True)]),
    obj("CountBackground", [rt((1, 1), (1, 1), (-8, -8), (70, 70)), img("builtin/Circle", AMBER)], [
        obj("CountText", [stretch(), text("0", 36, 4, DARK, False)])])])

rate_us = panel("RateUsMenu", (1100, 620), [
    icon("Icon", "Heart", (150, 150), (0, 170), AMBER),
    obj("Title", [rt(pos=(0, 50), size=(960, 80))] + localized("RateUsTitle", 52, 4)),
    obj("Text", [rt(pos=(0, -45), size=(940, 110))] + localized("RateUsText", 38, 4, [0.85, 0.87, 0.9, 1], True)),
    obj("RateButton", [rt((0.5, 0), (0.5, 0), (0, 50), (460, 136)), img("builtin/RoundedRect", AMBER, ray=True), {"type": "Button"}], [
        obj("Label", [stretch(12)] + localized("MenuRateUs", 48, 4, DARK))])])

messages = obj("Messages", [stretch()], [medium, big, small])  # a small message shows over an open popup
hud = {"name": "HUD", "components": [
    {"type": "Canvas", "sortingOrder": 10, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
    {"type": "RectTransform"},
    {"type": "InterfaceController",
     "_mainCanvas": "Main", "_mapButton": "Main/MapButton", "_teleportButton": "Main/TeleportButton",
     "_useButton": "Main/UseButton", "_buyButton": "Main/BuyButton", "_meleeButton": "Main/MeleeButton",
     "_jumpButton": "Main/JumpButton", "_bombsCounter": "Main/BombJoystick/BombsCounter/Label",
     "_keyIcon": "Main/KeyIcon", "_goldKeyIcon": "Main/GoldKeyIcon", "_medicalKitIcon": "Main/MedicalKitIcon",
     "_moveJoystick": "Main/MoveJoystick", "_shootJoystick": "Main/ShootJoystick", "_bombJoystick": "Main/BombJoystick",
     "_moveTutorialAnimation": "Main/MoveJoystick/MoveHint", "_shootTutorialAnimation": "Main/ShootJoystick/ShootHint",
     "_bombTutorialAnimation": "Main/BombJoystick/BombHint", "_mainMenuButton": "Main/MainMenuButton",
     "_mapMenu": "MapMenu", "_inventoryButton": "Main/InventoryButton",
     "_craftingMenu": "CraftingMenu", "_craftingCloseButton": "CraftingMenu/Window/CloseButton",
     "_inventoryMenu": "InventoryMenu", "_inventoryCloseButton": "InventoryMenu/Window/CloseButton",
     "_rateUsMenu": "RateUsMenu", "_rateUsButton": "RateUsMenu/Window/RateButton", "_rateUsCloseButton": "RateUsMenu/Window/CloseButton"},
    {"type": "UIMessageSystem",
     "_smallMessagePanel": "Messages/SmallMessage", "_mediumMessagePanel": "Messages/MediumMessage",
     "_bigMessagePanel": "Messages/BigMessage", "_smallMessageText": "Messages/SmallMessage/Text",
     "_mediumMessageText": "Messages/MediumMessage/Window/Text",
     "_smallMessageIconImage": "Messages/SmallMessage/Icon", "_mediumMessageIconImage": "Messages/MediumMessage/Window/Icon",
     "_mediumCloseButton": "Messages/MediumMessage/Window/CloseButton", "_bigCloseButton": "Messages/BigMessage/Window/CloseButton",
     "IconWrench": "sprites/hud/Wrench", "IconSword": "sprites/hud/Sword", "IconPistol": "sprites/hud/Pistol",
     "IconSilverKey": "sprites/hud/Key", "IconGoldKey": "sprites/hud/GoldKey", "IconHeart": "sprites/hud/Heart"},
    {"type": "DesktopControls"}],
    "children": [main, tidy(crafting), tidy(inventory), tidy(rate_us), tidy(map_menu), tidy(messages)]}

def dump(o, ind=""):
    if "template" in o: return ind + json.dumps(o)
    lines = [ind + "{" + json.dumps("name") + ": " + json.dumps(o["name"], ensure_ascii=False) + ","]
    if "active" in o: lines.append(ind + ' "active": false,')
    lines.append(ind + ' "components": [')
    lines.append(",\n".join(ind + "  " + json.dumps(c, ensure_ascii=False) for c in o["components"]))
    lines.append(ind + " ]" + ("," if "children" in o else ""))
    if "children" in o:
        lines.append(ind + ' "children": [')
        lines.append(",\n".join(dump(c, ind + "  ") for c in o["children"]))
        lines.append(ind + " ]")
    lines.append(ind + "}")
    return "\n".join(lines)
txt = dump(hud) + "\n"
json.loads(txt)
open(os.path.join(HERE, "HUD.json"), "w").write(txt)
cell_txt = dump(tidy(map_cell)) + "\n"
json.loads(cell_txt)
open(os.path.join(HERE, "MapCell.json"), "w").write(cell_txt)
cell_txt = dump(tidy(inventory_cell)) + "\n"
json.loads(cell_txt)
open(os.path.join(HERE, "InventoryCell.json"), "w").write(cell_txt)


# ---------------------------------------------------------------- the pause canvas (PauseCanvas.json)
# Its own canvas over the HUD: the pause button beside the HUD's top-right row, the pause panel and the
# question before leaving a fight. Every target is at least 135 units (9 mm) tall.
def panel_button(name, term, y, base, accent=False, label="Label", width=640):
    face = AMBER if accent else [0.20, 0.23, 0.30, 1]
    ink = "#1b1d22ff" if accent else WHITE
    return obj(name, [rt(pos=(0, y), size=(width, 136)), img(None, [1, 1, 1, 0], ray=True),
                      {"type": "Button", "targetGraphic": base + "/" + name + "/Face"}],
               [obj("Face", [stretch(), img("builtin/RoundedRect", face)]),
                obj(label, [stretch(16), text("", 44, 4, ink, False), {"type": "LocalizedText", "Term": term}]
                    if term else [stretch(16), text("", 44, 4, ink, False)])])

def pause_window(name, size, kids):
    return obj(name, [stretch(), img("builtin/White", DIM, ray=True)],
               [obj("Window", [rt(size=size), img("builtin/RoundedRect", PANEL)], kids)], active=False)

LEFT = "PausePanel/Window/Left"; RIGHT = "PausePanel/Window/Right"; CONFIRM = "ConfirmPanel/Window/Buttons"
pause_main = obj("Main", [stretch()], [round_button("PauseButton", "Pause", (-780, -100), 136, TR, active=True, clickme=False)])
pause_panel = pause_window("PausePanel", (1400, 900), [
    obj("Title", [rt(pos=(0, 370), size=(1200, 80)), text("", 56), {"type": "LocalizedText", "Term": "Paused"}]),
    # left column: the game; right column: the controls
    obj("Left", [rt(pos=(-340, -40), size=(660, 700))], [
        panel_button("ResumeButton", "Resume", 240, LEFT, accent=True),
        panel_button("SoundEffectsButton", None, 80, LEFT),
        panel_button("MusicButton", None, -80, LEFT),
        panel_button("MainMenuButton", "GameOverMainMenu", -240, LEFT)]),
    obj("Right", [rt(pos=(340, -40), size=(660, 700))], [
        panel_button("SizeButton", None, 240, RIGHT),
        panel_button("OpacityButton", None, 80, RIGHT),
        panel_button("HandButton", None, -80, RIGHT),
        panel_button("KeysButton", "KeysTitle", -240, RIGHT)])])
KEYS = "KeysPanel/Window/Bindings"
keys_rows = []
for i in range(10):
    row = panel_button("Key%d" % i, None, 290 - (i % 5) * 145, KEYS, width=660)
    row["components"][0]["anchoredPosition"] = [-350 if i < 5 else 350, 290 - (i % 5) * 145]
    keys_rows.append(row)
keys_panel = pause_window("KeysPanel", (1500, 1040), [
    obj("Title", [rt(pos=(0, 450), size=(1300, 80)), text("", 52), {"type": "LocalizedText", "Term": "KeysTitle"}]),
    obj("Bindings", [rt(pos=(0, 0), size=(1400, 760))], keys_rows),
    panel_button("DoneButton", "KeysDone", -455, "KeysPanel/Window", accent=True, width=500)])
confirm_panel = pause_window("ConfirmPanel", (1200, 560), [
    obj("Question", [rt(pos=(0, 120), size=(1080, 200)), text("", 48), {"type": "LocalizedText", "Term": "LeaveFightQuestion"}]),
    obj("Buttons", [rt(pos=(0, -140), size=(1100, 136))], [
        panel_button("StayButton", "LeaveFightStay", 0, CONFIRM, accent=True, width=500),
        panel_button("LeaveButton", "LeaveFightLeave", 0, CONFIRM, width=500)])])
confirm_panel["children"][0]["children"][1]["children"][0]["components"][0]["anchoredPosition"] = [-270, 0]
confirm_panel["children"][0]["children"][1]["children"][1]["components"][0]["anchoredPosition"] = [270, 0]
pause = {"name": "PauseCanvas", "components": [
    {"type": "Canvas", "sortingOrder": 20, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
    {"type": "RectTransform"},
    {"type": "PauseMenuController", "_pauseButton": "Main/PauseButton", "_pausePanel": "PausePanel",
     "_resumeButton": "PausePanel/Window/Left/ResumeButton", "_mainMenuButton": "PausePanel/Window/Left/MainMenuButton",
     "_sizeButton": "PausePanel/Window/Right/SizeButton", "_sizeText": "PausePanel/Window/Right/SizeButton/Label",
     "_opacityButton": "PausePanel/Window/Right/OpacityButton", "_opacityText": "PausePanel/Window/Right/OpacityButton/Label",
     "_handButton": "PausePanel/Window/Right/HandButton", "_handText": "PausePanel/Window/Right/HandButton/Label",
     "_confirmPanel": "ConfirmPanel", "_stayButton": "ConfirmPanel/Window/Buttons/StayButton",
     "_leaveButton": "ConfirmPanel/Window/Buttons/LeaveButton",
     "_keysButton": "PausePanel/Window/Right/KeysButton", "_keysPanel": "KeysPanel", "_keysDoneButton": "KeysPanel/Window/DoneButton"},
    {"type": "SoundVolumeController",
     "_soundEffectsText": "PausePanel/Window/Left/SoundEffectsButton/Label", "_musicText": "PausePanel/Window/Left/MusicButton/Label",
     "_soundEffectsButton": "PausePanel/Window/Left/SoundEffectsButton", "_musicButton": "PausePanel/Window/Left/MusicButton"}],
    "children": [pause_main, pause_panel, confirm_panel, keys_panel]}
txt = dump(pause) + "\n"
json.loads(txt)
open(os.path.join(HERE, "PauseCanvas.json"), "w").write(txt)


# ---------------------------------------------------------------- the range canvas (ShootingRangeCanvas.json)
# Shown instead of the HUD while a shooting-range attempt runs: the shoot button where the HUD's shoot
# stick stands (the same 250-unit base, far over the 135 units of 9 mm), the pistol's reload ring around
# it and the bullets left above it. The bullets are drawn, not a touch target.
def range_bullet(i):
    return obj("Bullet%d" % i, [rt(pos=((i - 1) * 104, 0), size=(88, 88)), img("builtin/Circle", PANEL)],
               [icon("Icon", "Bullet", (64, 64), color=AMBER)])
shoot = round_button("ShootButton", "Pistol", (-270, 280), 250, BR, active=True, clickme=False, color=AMBER)
shoot["children"][-1]["components"][1]["color"] = "#1b1d22ff"
shoot["children"].insert(0, obj("Reload", [rt(size=(296, 296)),
                                           img("builtin/Ring", WHITE, fillMethod=2, fillOrigin=2, fillAmount=1),
                                           {"type": "StatusBar"}], active=False))
range_main = obj("Main", [stretch()], [
    shoot,
    obj("Bullets", [rt(BR, None, (-270, 540), (320, 110)), img("builtin/RoundedRect", PANEL),
                    {"type": "BulletsCounter", "_bullets": ["Main/Bullets/Bullet0", "Main/Bullets/Bullet1", "Main/Bullets/Bullet2"]}],
        [range_bullet(i) for i in range(3)])])
shooting_range = {"name": "ShootingRangeCanvas", "components": [
    {"type": "Canvas", "sortingOrder": 11, "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
    {"type": "RectTransform"},
    {"type": "ShootingRangeUIController", "ShootButton": "Main/ShootButton", "BulletsCounter": "Main/Bullets",
     "ReloadingStatusBarObjectToShow": "Main/ShootButton/Reload", "ReloadingStatusBar": "Main/ShootButton/Reload"}],
    "children": [range_main]}
txt = dump(shooting_range) + "\n"
json.loads(txt)
open(os.path.join(HERE, "ShootingRangeCanvas.json"), "w").write(txt)

#!/usr/bin/env python3
"""Writes the default content under assets/: the gameplay scene, the level list and its worlds, the
piece, creature and effect templates, and the creature and price tables.

The balance (creatures, prices, the levels in order) is the designer's, in the tables under content/
(tools/content_data.py reads them); this script holds the layout and the shapes, so that a change of
layout (an area moved, a road added) is one edit here. It runs from any folder:

    python3 tools/build_content.py                 # content/ into assets/
    python3 tools/build_content.py --out DIR       # into another folder (the content check does)
    python3 tools/build_content.py --content DIR   # from other tables (trying a change)"""

import argparse
import json
import os
import sys

import content_data
import synth_sounds

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the tables are read from and the content written to; set by the command line.
CONTENT = os.path.join(REPOSITORY, "content")
ROOT = os.path.join(REPOSITORY, "assets")


def write(name, doc):
    path = os.path.join(ROOT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def obj(name, comps=None, children=None, active=True, **kw):
    o = {"name": name}
    o.update(kw)
    if not active:
        o["active"] = False
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def text(t, size=48, color=(1, 1, 1, 1)):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color)}


def image(color, sprite="panel"):
    return {"type": "Image", "color": list(color), "sprite": sprite}


def mesh(shape, size, *colors):
    return {"type": "MeshRenderer", "shape": shape, "size": list(size),
            "materials": [{"color": list(c)} for c in colors]}


# The phone the canvases are laid out for and the board's camera is framed for. On another screen
# the canvas keeps this width across it (a 9:16 phone shows more height, a 3:4 tablet less, its
# units bigger), and the camera widens its view on a narrower screen so that no area or road is cut.
REFERENCE_SCREEN = (1080, 2340)


def canvas():
    # Expand: a unit is the smaller of the width's and the height's ratio, as the camera frames the
    # board (its height on a wider screen, its width on a narrower one), so the panels keep their
    # places over the board's areas and flags on a tablet as on the phone.
    return [{"type": "Canvas"},
            {"type": "CanvasScaler", "referenceResolution": list(REFERENCE_SCREEN), "matchWidthOrHeight": 0.5,
             "screenMatchMode": "Expand"}]


# The board's camera: a long lens from low behind the board, so that sizes change little from the
# board to the enemy's end and the whole road still fits between the HUD's bars.
CAMERA_FOV = 30
CAMERA_PITCH = 40


def camera():
    return {"type": "Camera", "fieldOfView": CAMERA_FOV, "framedFor": list(REFERENCE_SCREEN)}


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["argument"] = arg
    return c


FULL = ((0, 0), (1, 1))

# ---- tables -----------------------------------------------------------------------------------------

# The balance, read from the designer's tables by load(): the creature rows (content/creatures.csv),
# the egg prices by area level, the upgrade prices from level 1 up, the area prices from the third
# area on (content/areas.csv), the money of a new player (content/settings.csv) and the levels in
# order (content/levels.csv).
CREATURE_ROWS, EGG_PRICES, UPGRADE_PRICES, AREA_PRICES, START_MONEY, LEVELS = [], [], [], [], 0, []
# Every reward flies to the money display in gold.
REWARD_COLOUR = (1, 0.85, 0.2, 1)
# Declared with the creature record and read by nothing: the march speed is the road sensor's.
MOVEMENT_SPEED = 1.5


def load():
    global CREATURE_ROWS, EGG_PRICES, UPGRADE_PRICES, AREA_PRICES, START_MONEY, LEVELS
    CREATURE_ROWS = content_data.read_creatures(CONTENT, [c[0] for c in CREATURES])
    EGG_PRICES = [r["egg_price"] for r in CREATURE_ROWS if r["egg_price"] is not None]
    UPGRADE_PRICES = [r["upgrade_price"] for r in CREATURE_ROWS if r["upgrade_price"] is not None]
    AREA_PRICES = content_data.read_areas(CONTENT)
    START_MONEY = content_data.read_settings(CONTENT)["start_money"]
    THEMES.clear()
    THEMES.update(content_data.read_lands(CONTENT, list(PROP_SHAPES)))
    LEVELS = content_data.read_levels(CONTENT, len(CREATURE_ROWS), list(THEMES))


# ---- creatures and eggs -------------------------------------------------------------------------

# Each shape's body and accent colour, from a palette that colour-blind players tell apart too; the
# creatures differ in shape and size first, so colour is only the third thing that tells them apart.
SHAPE_COLOURS = {
    "Chick": ((0.96, 0.86, 0.30, 1), (0.98, 0.55, 0.15, 1)),
    "Bunny": ((0.40, 0.72, 0.92, 1), (0.97, 0.97, 0.97, 1)),
    "Beetle": ((0.05, 0.62, 0.45, 1), (0.10, 0.20, 0.18, 1)),
    "Fox": ((0.92, 0.60, 0.05, 1), (0.98, 0.96, 0.90, 1)),
    "Penguin": ((0.80, 0.47, 0.65, 1), (0.98, 0.96, 0.92, 1)),
    "Boar": ((0.84, 0.36, 0.05, 1), (0.96, 0.70, 0.68, 1)),
    "Golem": ((0.10, 0.42, 0.72, 1), (0.98, 0.85, 0.25, 1)),
    "Dragon": ((0.36, 0.58, 0.22, 1), (0.90, 0.80, 0.30, 1)),
    "King": ((0.98, 0.80, 0.25, 1), (0.52, 0.20, 0.62, 1)),
}
# The enemy's own palette: each colour sunk towards a dark wine, so that a side shows at a glance
# alongside the enemy's red outline and horns.
ENEMY_SHADE = (0.32, 0.08, 0.14)


def enemy_colour(c, k=0.5):
    return tuple(round(c[i] * (1 - k) + ENEMY_SHADE[i] * k, 3) for i in range(3)) + (1,)


def lighter(c, k):
    return tuple(round(c[i] + (1 - c[i]) * k, 3) for i in range(3)) + (1,)


def shape_of(level):
    """The shape of a creature level: its name, parts, horn and reach (CREATURES), and its colours."""
    name = CREATURE_ROWS[level - 1]["shape"]
    return next(c for c in CREATURES if c[0] == name), SHAPE_COLOURS[name]


def egg_colour(level):
    # Each egg is the colour of the creature it hatches, paler, as a shell is.
    return lighter(shape_of(level)[1][0], 0.45)


def creature_scale(level):
    # Larger levels are larger creatures: a level-9 creature stands more than twice a level-1's height.
    # A fifth bigger than they were, for the closer view: on the phone a level-1 creature spans 12 % of
    # the screen's width where it hatches, 10 % half way up its road and 8.5 % at the enemy's end.
    return round(1.2 * (0.72 + 0.08 * (level - 1)), 3)


# A unit's origin is this far above the road; a creature's feet stand on the road.
GROUND = -0.36
WHITE, BLACK = (0.98, 0.98, 0.98, 1), (0.08, 0.08, 0.1, 1)
HORN = (0.55, 0.05, 0.08, 1)
PLAYER_OUTLINE = (0.15, 0.35, 0.95, 1)  # the enemy's is set red when it hatches


def P(name, shape, size, at, colour, rot=None):
    """A part of a creature in its own units: the feet at y = 0, facing +z, about a unit tall."""
    return {"name": name, "shape": shape, "size": size, "at": at, "colour": colour, "rot": rot}


def eyes(y, z, spread, size=0.16):
    parts = []
    for side, x in (("Left", -spread), ("Right", spread)):
        parts.append(P(f"Eye {side}", "gem", (size, size, size * 0.6), (x, y, z), WHITE))
        parts.append(P(f"Pupil {side}", "gem", (size * 0.55, size * 0.55, size * 0.4), (x, y, z + size * 0.22), BLACK))
    return parts


def legs(xs, zs, size, colour):
    return [P(f"Leg {i}", "box", size, (x, size[1] / 2, z), colour) for i, (x, z) in
            enumerate([(x, z) for z in zs for x in xs])]


B, A = "body", "accent"  # the shape's colours, from SHAPE_COLOURS

# The shapes a creature row names: a round chick, a long-eared bunny, a flat beetle, a fox with a
# brush tail, an upright penguin, a tusked boar, a blocky golem, a winged dragon and a crowned king.
# Each is its name, its parts, its enemy horns at the top of its head ((x, y, z) of the right horn,
# mirrored for the left) and how far ahead it strikes.
CREATURES = [
    ("Chick", [P("Body", "gem", (0.8, 0.76, 0.8), (0, 0.42, 0), B),
               P("Beak", "pyramid", (0.2, 0.24, 0.2), (0, 0.46, 0.44), A, (90, 0, 0)),
               P("Tuft", "cone", (0.14, 0.24, 0.14), (0, 0.86, 0), B, (0, 0, -20)),
               P("Wing Left", "gem", (0.12, 0.34, 0.4), (-0.4, 0.4, -0.02), B, (0, 0, 18)),
               P("Wing Right", "gem", (0.12, 0.34, 0.4), (0.4, 0.4, -0.02), B, (0, 0, -18)),
               P("Foot Left", "box", (0.12, 0.06, 0.2), (-0.16, 0.03, 0.08), A),
               P("Foot Right", "box", (0.12, 0.06, 0.2), (0.16, 0.03, 0.08), A)] + eyes(0.58, 0.33, 0.15),
     (0.14, 0.8, 0.05), 0.36),
    ("Bunny", [P("Body", "gem", (0.66, 0.62, 0.62), (0, 0.32, 0), B),
               P("Belly", "gem", (0.4, 0.42, 0.2), (0, 0.32, 0.24), A),
               P("Head", "gem", (0.56, 0.5, 0.5), (0, 0.8, 0.06), B),
               P("Ear Left", "capsule", (0.14, 0.62, 0.09), (-0.13, 1.28, 0.02), B, (0, 0, 10)),
               P("Ear Right", "capsule", (0.14, 0.62, 0.09), (0.13, 1.28, 0.02), B, (0, 0, -10)),
               P("Tail", "gem", (0.22, 0.22, 0.22), (0, 0.26, -0.34), A)] + eyes(0.86, 0.28, 0.12, 0.14),
     (0.2, 1.0, 0.12), 0.33),
    ("Beetle", [P("Shell", "gem", (0.92, 0.46, 1.0), (0, 0.3, -0.05), B),
                P("Stripe", "box", (0.06, 0.06, 0.9), (0, 0.57, -0.08), A),
                P("Head", "gem", (0.5, 0.34, 0.36), (0, 0.28, 0.5), A),
                P("Antenna Left", "cylinder", (0.04, 0.4, 0.04), (-0.12, 0.56, 0.62), A, (30, 0, 20)),
                P("Antenna Right", "cylinder", (0.04, 0.4, 0.04), (0.12, 0.56, 0.62), A, (30, 0, -20))]
     + legs((-0.46, 0.46), (-0.3, 0.0, 0.3), (0.1, 0.16, 0.08), A) + eyes(0.34, 0.66, 0.13, 0.12),
     (0.2, 0.55, 0.3), 0.55),
    ("Fox", [P("Body", "box", (0.56, 0.48, 0.86), (0, 0.46, -0.05), B),
             P("Chest", "gem", (0.36, 0.34, 0.2), (0, 0.48, 0.32), A),
             P("Head", "gem", (0.5, 0.46, 0.46), (0, 0.8, 0.36), B),
             P("Snout", "pyramid", (0.2, 0.26, 0.2), (0, 0.74, 0.64), A, (90, 0, 0)),
             P("Ear Left", "pyramid", (0.18, 0.3, 0.1), (-0.15, 1.1, 0.32), B),
             P("Ear Right", "pyramid", (0.18, 0.3, 0.1), (0.15, 1.1, 0.32), B),
             P("Tail", "cone", (0.26, 0.62, 0.26), (0, 0.62, -0.58), B, (-60, 0, 0)),
             P("Tail Tip", "gem", (0.16, 0.18, 0.16), (0, 0.86, -0.74), A)]
     + legs((-0.16, 0.16), (-0.3, 0.2), (0.12, 0.26, 0.12), B) + eyes(0.88, 0.56, 0.12, 0.13),
     (0.12, 1.14, 0.3), 0.5),
    ("Penguin", [P("Body", "capsule", (0.62, 1.12, 0.56), (0, 0.58, 0), B),
                 P("Belly", "gem", (0.46, 0.72, 0.2), (0, 0.5, 0.22), A),
                 P("Beak", "pyramid", (0.16, 0.22, 0.16), (0, 0.86, 0.36), (0.98, 0.6, 0.1, 1), (90, 0, 0)),
                 P("Flipper Left", "box", (0.08, 0.5, 0.24), (-0.34, 0.56, 0), B, (0, 0, 20)),
                 P("Flipper Right", "box", (0.08, 0.5, 0.24), (0.34, 0.56, 0), B, (0, 0, -20)),
                 P("Foot Left", "box", (0.16, 0.06, 0.22), (-0.14, 0.03, 0.1), (0.98, 0.6, 0.1, 1)),
                 P("Foot Right", "box", (0.16, 0.06, 0.22), (0.14, 0.03, 0.1), (0.98, 0.6, 0.1, 1))]
     + eyes(0.98, 0.26, 0.12, 0.13),
     (0.14, 1.18, 0.0), 0.3),
    ("Boar", [P("Body", "gem", (0.86, 0.7, 1.1), (0, 0.46, -0.05), B),
              P("Head", "box", (0.54, 0.46, 0.42), (0, 0.58, 0.56), B),
              P("Snout", "cylinder", (0.26, 0.14, 0.26), (0, 0.52, 0.8), A, (90, 0, 0)),
              P("Tusk Left", "cone", (0.08, 0.24, 0.08), (-0.2, 0.46, 0.8), WHITE, (-20, 0, 10)),
              P("Tusk Right", "cone", (0.08, 0.24, 0.08), (0.2, 0.46, 0.8), WHITE, (-20, 0, -10)),
              P("Ear Left", "pyramid", (0.16, 0.22, 0.1), (-0.2, 0.88, 0.5), B, (0, 0, 25)),
              P("Ear Right", "pyramid", (0.16, 0.22, 0.1), (0.2, 0.88, 0.5), B, (0, 0, -25)),
              P("Mane 0", "pyramid", (0.16, 0.24, 0.16), (0, 0.86, 0.2), A),
              P("Mane 1", "pyramid", (0.16, 0.24, 0.16), (0, 0.88, -0.08), A),
              P("Mane 2", "pyramid", (0.16, 0.22, 0.16), (0, 0.8, -0.36), A)]
     + legs((-0.24, 0.24), (-0.32, 0.28), (0.16, 0.2, 0.16), B) + eyes(0.7, 0.78, 0.15, 0.12),
     (0.2, 0.92, 0.56), 0.62),
    ("Golem", [P("Torso", "box", (1.0, 0.7, 0.6), (0, 0.76, 0), B),
               P("Belt", "box", (0.8, 0.1, 0.5), (0, 0.42, 0), A),
               P("Head", "box", (0.46, 0.4, 0.4), (0, 1.3, 0.04), B),
               P("Shoulder Left", "gem", (0.34, 0.3, 0.4), (-0.56, 1.08, 0), A),
               P("Shoulder Right", "gem", (0.34, 0.3, 0.4), (0.56, 1.08, 0), A),
               P("Arm Left", "box", (0.24, 0.62, 0.26), (-0.62, 0.7, 0.04), B),
               P("Arm Right", "box", (0.24, 0.62, 0.26), (0.62, 0.7, 0.04), B),
               P("Fist Left", "box", (0.3, 0.26, 0.3), (-0.62, 0.3, 0.06), A),
               P("Fist Right", "box", (0.3, 0.26, 0.3), (0.62, 0.3, 0.06), A),
               P("Eye Left", "box", (0.1, 0.06, 0.04), (-0.1, 1.34, 0.25), (1, 0.95, 0.4, 1)),
               P("Eye Right", "box", (0.1, 0.06, 0.04), (0.1, 1.34, 0.25), (1, 0.95, 0.4, 1))]
     + legs((-0.24, 0.24), (0,), (0.34, 0.44, 0.34), B),
     (0.16, 1.52, 0.04), 0.45),
    ("Dragon", [P("Body", "gem", (0.8, 0.74, 1.1), (0, 0.5, -0.08), B),
                P("Belly", "gem", (0.5, 0.5, 0.3), (0, 0.46, 0.32), A),
                P("Neck", "capsule", (0.3, 0.6, 0.3), (0, 0.9, 0.36), B, (30, 0, 0)),
                P("Head", "box", (0.42, 0.34, 0.56), (0, 1.16, 0.62), B),
                P("Wing Left", "box", (0.56, 0.05, 0.5), (-0.52, 0.92, -0.16), A, (0, 0, 32)),
                P("Wing Right", "box", (0.56, 0.05, 0.5), (0.52, 0.92, -0.16), A, (0, 0, -32)),
                P("Tail", "cone", (0.3, 0.9, 0.3), (0, 0.4, -0.86), B, (-100, 0, 0)),
                P("Spike 0", "pyramid", (0.14, 0.22, 0.14), (0, 0.92, -0.1), A),
                P("Spike 1", "pyramid", (0.14, 0.2, 0.14), (0, 0.86, -0.42), A),
                P("Horn Left", "cone", (0.08, 0.3, 0.08), (-0.12, 1.42, 0.48), A, (-30, 0, 0)),
                P("Horn Right", "cone", (0.08, 0.3, 0.08), (0.12, 1.42, 0.48), A, (-30, 0, 0))]
     + legs((-0.26, 0.26), (-0.36, 0.24), (0.18, 0.22, 0.18), B) + eyes(1.24, 0.86, 0.13, 0.11),
     (0.22, 1.38, 0.7), 0.85),
    ("King", [P("Body", "gem", (1.0, 1.0, 0.9), (0, 0.56, 0), B),
              P("Cape", "box", (0.96, 0.94, 0.08), (0, 0.58, -0.44), A, (-8, 0, 0)),
              P("Collar", "cylinder", (0.7, 0.1, 0.62), (0, 0.98, 0), WHITE),
              P("Beard", "gem", (0.4, 0.34, 0.2), (0, 0.64, 0.42), WHITE),
              P("Crown", "cylinder", (0.5, 0.16, 0.5), (0, 1.16, 0), (1, 0.82, 0.1, 1))]
     + [P(f"Crown Point {i}", "pyramid", (0.12, 0.16, 0.12),
          (round(0.22 * __import__("math").sin(i * 1.2566), 3), 1.3, round(0.22 * __import__("math").cos(i * 1.2566), 3)),
          (1, 0.82, 0.1, 1)) for i in range(5)]
     + [P("Sceptre", "cylinder", (0.06, 0.9, 0.06), (0.6, 0.5, 0.16), (0.6, 0.4, 0.2, 1)),
        P("Sceptre Gem", "gem", (0.18, 0.18, 0.18), (0.6, 1.0, 0.16), (0.85, 0.1, 0.3, 1))]
     + eyes(0.84, 0.4, 0.14, 0.14),
     (0.36, 1.1, 0.0), 0.5),
]


def creature_template(level):
    (kind, parts, horn, reach), (body, accent) = shape_of(level)
    k = creature_scale(level)
    root = f"Creature {level}"
    children, recolours = [], []
    for p in parts:
        colour = {B: body, A: accent}.get(p["colour"], p["colour"])
        x, y, z = p["at"]
        o = obj(p["name"], [mesh(p["shape"], [round(v * k, 4) for v in p["size"]], colour)],
                position=[round(x * k, 4), round(GROUND + y * k, 4), round(z * k, 4)])
        if p["rot"]:
            o["rotation"] = list(p["rot"])
        children.append(o)
        if p["colour"] in (B, A):
            recolours.append({"part": f"{root}/{p['name']}", "color": list(enemy_colour(colour))})
    hx, hy, hz = horn
    for side, sx in (("Left", -1), ("Right", 1)):
        children.append(obj(f"Enemy Horn {side}", [mesh("cone", [round(0.12 * k, 4), round(0.3 * k, 4), round(0.12 * k, 4)], HORN)],
                            active=False, position=[round(sx * hx * k, 4), round(GROUND + hy * k, 4), round(hz * k, 4)],
                            rotation=[0, 0, -sx * 20]))
    return {"type": "Template", "object": obj(root, [
        {"type": "Animator", "controller": "creature"},
        {"type": "Outline", "OutlineColor": list(PLAYER_OUTLINE), "OutlineWidth": 2},
        {"type": "CreatureLook", "reach": round(reach * k, 3), "enemyColours": recolours,
         "enemyParts": [f"{root}/Enemy Horn Left", f"{root}/Enemy Horn Right"]},
    ], children)}


# Where a die would put its pips, in a three by three grid.
DICE = {1: [(0, 0)], 2: [(-1, 1), (1, -1)], 3: [(-1, 1), (0, 0), (1, -1)], 4: [(-1, 1), (1, 1), (-1, -1), (1, -1)],
        5: [(-1, 1), (1, 1), (0, 0), (-1, -1), (1, -1)], 6: [(-1, 1), (1, 1), (-1, 0), (1, 0), (-1, -1), (1, -1)],
        7: [(-1, 1), (1, 1), (-1, 0), (0, 0), (1, 0), (-1, -1), (1, -1)],
        8: [(-1, 1), (0, 1), (1, 1), (-1, 0), (1, 0), (-1, -1), (0, -1), (1, -1)],
        9: [(a, b) for b in (1, 0, -1) for a in (-1, 0, 1)]}
GROUP_COLOURS = [(0.98, 0.98, 0.98, 1), (0.12, 0.12, 0.14, 1), (0.95, 0.3, 0.6, 1), (0.2, 0.85, 0.9, 1)]


def egg_pips(level, rx, ry):
    """The egg's level as a die's pips, on the side of the shell that faces the camera; above nine, a
    row more above the grid."""
    import math
    pips = []
    layout = DICE[level] if level in DICE else DICE[9] + [(a, 2) for a in (0, -1, 1)][:level - 9]
    for i, (a, b) in enumerate(layout):
        # Angles from straight up (tilted to the camera) and across, then onto the shell.
        theta = math.radians(52 - 15 * b)
        phi = math.radians(17 * a)
        d = (math.sin(theta) * math.sin(phi), math.cos(theta), -math.sin(theta) * math.cos(phi))
        t = 1 / math.sqrt((d[0] / rx) ** 2 + (d[1] / ry) ** 2 + (d[2] / rx) ** 2)
        pips.append(obj(f"Pip {i}", [mesh("gem", (0.1, 0.1, 0.1), (0.18, 0.12, 0.12, 1))],
                        position=[round(d[0] * t, 4), round(d[1] * t, 4), round(d[2] * t, 4)]))
    return pips


def piece_template(level):
    name = f"Piece {level}"
    root = name
    egg_size = 0.5 + 0.05 * level
    rx, ry = egg_size / 2, egg_size * 1.25 / 2
    # The bar stands a little above its own creature's head, facing the camera.
    creature_top = GROUND + creature_scale(level) * max(p["at"][1] + p["size"][1] / 2 for p in shape_of(level)[0][1])
    egg_children = egg_pips(level, rx, ry) + [
        # A ring round the egg's waist, wide enough to show from above.
        obj("Band", [mesh("cylinder", (egg_size * 1.2, 0.05, egg_size * 1.2), GROUP_COLOURS[0])],
            position=[0, round(-0.1 * ry, 4), 0])]
    children = [
        # Raised, so that an egg resting a little below its area still shows above it.
        obj("Egg", [mesh("sphere", (egg_size, egg_size * 1.25, egg_size), egg_colour(level)),
                    {"type": "Animator", "controller": "egg"},
                    {"type": "EggLook", "band": f"{root}/Egg/Band", "groupColours": [list(c) for c in GROUP_COLOURS]}],
            egg_children, position=[0, 0.3, 0]),
        obj("Health Bar", [{"type": "Slider_LookAt", "height": round(creature_top + 0.35, 3), "tilt": CAMERA_PITCH}], [
            obj("Back", [image((0.1, 0.1, 0.1, 0.8), "bar")]),
            obj("Bar", [{"type": "Slider", "fillImage": f"{root}/Health Bar/Bar/Fill",
                         "maxValue": CREATURE_ROWS[level - 1]["health"], "value": CREATURE_ROWS[level - 1]["health"]}], [
                obj("Fill", [image((0.3, 0.9, 0.3, 1), "bar")])]),
        ], position=[0, 1.2, 0], scale=[0.009, 0.009, 0.009]),
    ]
    if level >= 2:
        # A merge's burst: a ring of sparks that flies apart once, as the merged piece shows.
        import math
        children.append(obj("Burst", [{"type": "Animator", "controller": "burst"}], [
            obj(f"Spark {i}", [mesh("gem", (0.14, 0.14, 0.14), (1, 0.9, 0.35, 1))],
                position=[round(0.45 * math.cos(i * math.pi / 4), 4), 0, round(0.45 * math.sin(i * math.pi / 4), 4)])
            for i in range(8)], position=[0, 0.35, 0]))
    return {"type": "Template", "object": obj(name, [
        {"type": "Zorbits", "zorbitData": {
            "slider": f"{root}/Health Bar/Bar", "image": f"{root}/Health Bar/Back"}},
        {"type": "DragAndDrop", "brokenEgg": {"asset": "Prefabs/Effects/Broken Egg"},
         "selfEgg": f"{root}/Egg", "selfMonster": {"asset": f"Prefabs/Creatures/Creature {level}"}},
        # Tall enough for both road sensors: the enemy's looks 0.45 above a unit's origin, the player's 0.25.
        {"type": "SphereCollider", "radius": 0.5, "center": [0, 0.2, 0]},
        {"type": "LineCastTrack", "layerTrack": (1 << 11) | (1 << 12), "distanceFactor": 1.5},
        {"type": "PathFollower", "endOfPathInstruction": "Loop", "speed": 5},
    ], children, tag="Zorbits", layer=11)}


def write_tables():
    rows = []
    for row in CREATURE_ROWS:
        rows.append({"zorbitObject": {"asset": f"Prefabs/Pieces/Piece {row['level']}"}, "level": row["level"],
                     "damage": row["damage"], "health": row["health"], "movementSpeed": MOVEMENT_SPEED,
                     "holdScript": 0, "col": list(REWARD_COLOUR), "money": row["reward"], "roadIndex": 0})
    write("Tables/ZorbitData", {"type": "ZorbitData", "datas": rows})
    for name, prices in (("BuyData", EGG_PRICES), ("UpgradeData", UPGRADE_PRICES), ("AreaData", AREA_PRICES)):
        write("Tables/" + name, {"type": "EconomyData", "datas": [{"price": p} for p in prices]})
    for level in range(1, len(CREATURE_ROWS) + 1):
        write(f"Prefabs/Pieces/Piece {level}", piece_template(level))
        write(f"Prefabs/Creatures/Creature {level}", creature_template(level))
    # The shell cracks open: two jagged halves tipped apart and a few chips, each faded on its own.
    shell = (0.97, 0.95, 0.88, 1)
    chips = [obj(f"Chip {i}", [mesh("pyramid", (0.12, 0.14, 0.12), shell)],
                 position=[round(x, 3), 0.32, round(z, 3)], rotation=[rx, 0, rz])
             for i, (x, z, rx, rz) in enumerate([(-0.3, 0.0, 0, 30), (-0.22, 0.14, 0, 55), (0.3, -0.02, 0, -30),
                                                 (0.22, 0.14, 0, -55)])]
    write("Prefabs/Effects/Broken Egg", {"type": "Template", "object": obj("Broken Egg", None, [
        obj("Shell Left", [mesh("gem", (0.38, 0.34, 0.42), shell)], position=[-0.26, 0.12, 0], rotation=[0, 0, 40]),
        obj("Shell Right", [mesh("gem", (0.38, 0.34, 0.42), shell)], position=[0.26, 0.12, 0.04], rotation=[0, 0, -40]),
        obj("Shell Crumb", [mesh("gem", (0.15, 0.1, 0.15), shell)], position=[0, 0, -0.28]),
    ] + chips)})
    # A frame around the offered area: four thin bars.
    gold = (1, 0.85, 0.2, 1)
    write("Prefabs/Area Frame", {"type": "Template", "object": obj("Area Frame", None, [
        obj("North", [mesh("box", (1.6, 0.08, 0.1), gold)], position=[0, 0, 0.75]),
        obj("South", [mesh("box", (1.6, 0.08, 0.1), gold)], position=[0, 0, -0.75]),
        obj("East", [mesh("box", (0.1, 0.08, 1.6), gold)], position=[0.75, 0, 0]),
        obj("West", [mesh("box", (0.1, 0.08, 1.6), gold)], position=[-0.75, 0, 0]),
    ], position=[0, 0.12, 0])})
    write("Prefabs/Money Popup", {"type": "Template", "object": obj("Money Popup", [
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (220, 90)), text("$10", 56, (1, 0.85, 0.2, 1)),
        {"type": "HoldText", "moneyText": "Money Popup"}, {"type": "PopupLook", "fadeFrom": 300}])})


# ---- board ----------------------------------------------------------------------------------------

AREA_X = [-2.4, -0.8, 0.8, 2.4]
AREA_Z = [-1.0, -2.6]


def area_position(i):
    return [AREA_X[i % 4], 0, AREA_Z[i // 4]]


AREA_LABEL_SIZE = 34
# Upgrade prices in gold, apart from the white egg prices they replace in upgrade mode.
UPGRADE_LABEL_COLOUR = (1, 0.9, 0.35, 1)
UPGRADE_LABEL_SIZE = 46
# A price the money does not reach is drawn in grey.
PRICE_LABEL = {"type": "PriceLabel", "unaffordableColor": [0.62, 0.6, 0.58, 1]}
# An area's egg price is not drawn while a piece stands on the area (in upgrade mode, where the
# upgrade price shows, the pieces are hidden).
AREA_LABEL = {"type": "AreaLabelLook"}


def area_label_rect():
    # A little towards the far edge, so that the gold frame round an offered area (which sits that
    # way too) does not cross a price's last line.
    return rect((0.5, 0.5), (0.5, 0.5), (0, 8), (120, 104))


def board():
    areas = []
    for i in range(8):
        a = f"Board/Area {i}"
        areas.append(obj(f"Area {i}", [
            mesh("box", (1.4, 0.2, 1.4), (0.42, 0.3, 0.2, 1)),
            {"type": "BuyAreaHolder", "Art": f"{a}/Art", "levelText": f"{a}/Level Text",
             "upgradeText": f"{a}/Upgrade Text", "isEnable": True},
            {"type": "MergeState", "createLevel": 0},
            {"type": "BoxCollider", "size": [1.4, 0.2, 1.4]},
            {"type": "UpgradeLook", "face": f"{a}/Art", "rim": a, "record": f"{a}/Level Text"},
            {"type": "SpriteButton", "onClick": [
                call("Board", "BuyState", "buyButton", i),
                call("Board", "BuyState", "SetBuyLevel", i),
                call("Board", "BuyState", "buyUIBUtton", i)]},
        ], [
            obj("Art", [mesh("box", (1.3, 0.06, 1.3), (0.45, 0.75, 0.3, 1))], position=[0, 0.12, 0]),
            # Labels lie on the area's face in a box a little inside it (units of 1/100), where
            # they show only while no piece sits there: wrapped and drawn smaller where a price is
            # long, so that they never reach a neighbour's.
            obj("Level Text", [area_label_rect(), text(f"LEVEL 1 ${EGG_PRICES[0]}", AREA_LABEL_SIZE), PRICE_LABEL, AREA_LABEL, {
                "type": "SetLevelMoney", "indexOfRank": i, "mergeState": a,
                "textOfLevel": f"{a}/Level Text", "textOfUpgrade": f"{a}/Upgrade Text"}],
                position=[0, 0.2, 0], rotation=[90, 0, 0], scale=[0.01, 0.01, 0.01]),
            # Upgrade mode hides the piece and the offer, so its label takes the whole area, a line a
            # fact (UPGRADE / LEVEL 2 / $100), on the area's upgrade-mode blue (UpgradeLook).
            obj("Upgrade Text", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (134, 132)),
                                 text(f"UPGRADE LEVEL 2 ${UPGRADE_PRICES[0]}", UPGRADE_LABEL_SIZE,
                                      UPGRADE_LABEL_COLOUR), PRICE_LABEL],
                active=False, position=[0, 0.2, 0], rotation=[90, 0, 0], scale=[0.01, 0.01, 0.01]),
        ], active=False, position=area_position(i), tag="DropArea"))
    return obj("Board", [{
        "type": "BuyState",
        "buyAreas": [f"Board/Area {i}" for i in range(8)],
        "buyTexts": [f"Board/Area {i}/Level Text" for i in range(8)],
        "upgradetexts": [f"Board/Area {i}/Upgrade Text" for i in range(8)],
        "destinationTag": "DropArea",
        "layer": 1,
    }], areas, position=[0, 0, -0.2])


# ---- the UI ---------------------------------------------------------------------------------------

def ui_button(name, target, component, method, pos, size=(420, 140), color=(0.18, 0.62, 0.31, 1), label=None,
              arg=None, amin=(0.5, 0.5), active=True, extra_calls=()):
    # Every button ticks when pressed, after what it does: the switch that mutes effects is silent.
    calls = [call(target, component, method, arg)] + list(extra_calls) + [
        call("Game Sounds", "GameSounds", "PlayEffect", PRESS_SOUND)]
    return obj(name, [rect(amin, amin, pos, size), image(color, "button"), {"type": "Button", "onClick": calls}],
               # The label keeps clear of the key's rounded ends.
               [obj("Label", [rect(*FULL, size=(-28, -8)), text(label or name, round(size[1] * 0.36))])], active=active)


PRESS_SOUND = 9


def sound_toggle(name, is_music, pos, panel="Pause", width=300):
    # The switch's own label and icon say which way it is (the icon struck through when off); the
    # switch shows it when its menu opens.
    at = f"UI/Safe Area/{panel}/{name}"
    sprite = "music" if is_music else "sound"
    return obj(name, [
        rect((0.5, 0.5), (0.5, 0.5), pos, (width, 110)), image((0.3, 0.35, 0.5, 1), "button"),
        {"type": "SoundToggle", "isMusic": is_music, "label": at + "/Label", "icon": at + "/Icon", "iconSprite": sprite},
        {"type": "Button", "onClick": [call(at, "SoundToggle", "Toggle"),
                                       call("Game Sounds", "GameSounds", "PlayEffect", PRESS_SOUND)]},
    ], [obj("Icon", [rect((0, 0.5), (0, 0.5), (58, 4), (76, 76)), image((1, 1, 1, 1), sprite)]),
        obj("Label", [rect((0, 0), (1, 1), (44, 0), (-104, -8)), text("MUSIC ON" if is_music else "SOUND ON", 40)])])


def template_button(name, method, pos, **kw):
    return ui_button(name, "UI", "UITemplate", method, pos, **kw)


def ui():
    s = "UI/Safe Area/"
    hud = s + "HUD/"
    panels = [
        obj("Main Menu", [rect(*FULL), image((0.05, 0.08, 0.16, 0.35))], [
            # The game's name over its roads, the level below it.
            obj("Game Title", [rect((0.5, 0.5), (0.5, 0.5), (0, 640), (1000, 190)),
                               text("MERGE MARCH", 124, (1, 0.85, 0.2, 1))]),
            obj("Level Title", [rect((0.5, 0.5), (0.5, 0.5), (0, 420), (900, 140)), text("Level 1", 96)]),
            # The sound, switched from the menu as from the pause panel: between the lower buttons.
            sound_toggle("Menu Music Toggle", True, (-175, -1020), panel="Main Menu", width=330),
            sound_toggle("Menu Sound Toggle", False, (175, -1020), panel="Main Menu", width=330),
            template_button("Start Button", "StartLevelButton", (0, -40), size=(560, 170), label="PLAY"),
            # The one call of the main menu: the hint points at the play button.
            # Between the play button and the board's areas, clear of both.
            obj("Tap To Play Hint", [rect((0.5, 0.5), (0.5, 0.5), (0, -180), (700, 70)), text("TAP TO PLAY", 46)],
                active=False),
        ], active=False),
        # The lessons are for the match: caption and finger show only while it is played.
        obj("Gameplay", [rect(*FULL)], [
            template_button("Pause Button", "PauseButton", (-90, -90), size=(120, 120), color=(0.95, 0.95, 0.95, 1),
                            label="II", amin=(1, 1)),
            # Below the board, between the HUD's lower buttons: clear of the roads, where the enemies
            # come from, and of the areas the finger points at.
            # On a dark pill, as the HUD's displays are: white on the grass alone is hard to read.
            obj("Tutorial Caption", [rect((0.5, 0), (0.5, 0), (0, 150), (540, 120)), image((0, 0, 0, 0.55)),
                                     text("", 54)], active=False),
            obj("Tutorial Finger", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (140, 140)), image((1, 1, 1, 1), "finger"),
                                    {"type": "Animator", "controller": "finger"}], active=False),
        ], active=False),
        obj("Pause", [rect(*FULL), image((0, 0, 0, 0.6))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 400), (900, 140)), text("PAUSED", 96)]),
            template_button("Resume Button", "ResumeButton", (0, 80), label="RESUME"),
            template_button("Pause Menu Button", "RestartButton", (0, -120), color=(0.55, 0.55, 0.6, 1),
                            label="MENU", arg=1),
            # Music and effects are muted apart; the choice is stored. Above the board's areas.
            sound_toggle("Music Toggle", True, (-160, -300)),
            sound_toggle("Sound Toggle", False, (160, -300)),
            # The page downloads the sitting so far as a replayable script; the window saves it.
            obj("Save Sitting Button", [rect((0.5, 0.5), (0.5, 0.5), (0, 240), (520, 110)),
                                        image((0.3, 0.35, 0.5, 1), "button"),
                                        {"type": "Button", "onClick": [call("Game Sounds", "GameSounds", "PlayEffect",
                                                                            PRESS_SOUND)]}],
                [obj("Label", [rect(*FULL, size=(-28, -8)), text("SAVE THIS SITTING", 40)])]),
        ], active=False),
        # The veil leaves the enemy's end of the roads clear, where the winners hop by the flags they
        # took, and the money shows (it has just risen by their pay, and counts on here).
        obj("Success", [rect(*FULL)], [
            obj("Veil", [rect((0, 0), (1, 0.8)), image((0.05, 0.25, 0.1, 0.7), "")]),
            obj("Success Money", [rect((0, 1), (0, 1), (180, -110), (300, 110)), image((0, 0, 0, 0.35))], [
                obj("Count", [rect(*FULL), dict(text(str(START_MONEY), 56, (1, 0.85, 0.2, 1)), prefix="$"),
                              {"type": "MoneyCountUp", "source": hud + "Money Display/Money Text",
                               "takeOver": hud + "Money Display/Money Count"}])]),
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 460), (900, 160)), text("LEVEL COMPLETE", 84)]),
            # The match sets the prizes as it starts; until then, the first level's.
            obj("Round Money", [rect((0.5, 0.5), (0.5, 0.5), (0, 220), (600, 120)),
                                text(f"+${LEVELS[0]['prize_per_number']}", 80, (1, 0.85, 0.2, 1))]),
            template_button("Next Level Button", "NextLevelButton", (0, -120), size=(560, 170), label="NEXT LEVEL"),
        ], active=False),
        obj("Fail", [rect(*FULL), image((0.3, 0.05, 0.05, 0.7))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 460), (900, 160)), text("LEVEL FAILED", 84)]),
            obj("Round Money Lose", [rect((0.5, 0.5), (0.5, 0.5), (0, 220), (600, 120)),
                                     text(f"+${LEVELS[0]['prize_per_number'] // 2}", 80, (1, 0.85, 0.2, 1))]),
            # What would have helped, when the board shows it (FailHint); hidden otherwise.
            obj("Hint", [rect((0.5, 0.5), (0.5, 0.5), (0, 85), (900, 110)), text("", 60)], active=False),
            template_button("Retry Button", "RestartButton", (0, -80), size=(560, 170), label="RETRY", arg=0),
            template_button("Fail Menu Button", "RestartButton", (0, -300), color=(0.55, 0.55, 0.6, 1),
                            label="MENU", arg=1),
        ], active=False),
        obj("HUD", [rect(*FULL)], [
            obj("Level Display", [rect((0.5, 1), (0.5, 1), (20, -110), (360, 110)), image((0, 0, 0, 0.35))], [
                obj("Level Title", [rect(*FULL), text("Level 1", 56)])]),
            obj("Money Display", [rect((0, 1), (0, 1), (180, -110), (300, 110)), image((0, 0, 0, 0.35))], [
                obj("Money Text", [rect(*FULL), dict(text(str(START_MONEY), 56, (1, 0.85, 0.2, 1)), prefix="$")]),
                # What the player sees of the money: the label above, counting up to each rise.
                obj("Money Count", [rect(*FULL), dict(text(str(START_MONEY), 56, (1, 0.85, 0.2, 1)), prefix="$"),
                                    {"type": "MoneyCountUp", "source": hud + "Money Display/Money Text"}])]),
            # The upgrade button enters upgrade mode and shows the done button; done leaves it.
            ui_button("Upgrade Button", "Board", "BuyState", "OpenButton", (150, 150), size=(220, 140),
                      color=(0.2, 0.45, 0.85, 1), label="UPGRADE", arg=hud + "Done Button", amin=(0, 0),
                      extra_calls=[call("Board", "BuyState", "disableButton", hud + "Upgrade Button")]),
            ui_button("Done Button", "Board", "BuyState", "CloseButton", (150, 150), size=(220, 140),
                      color=(0.25, 0.7, 0.35, 1), label="DONE", arg=hud + "Upgrade Button", amin=(0, 0), active=False,
                      extra_calls=[call("Board", "BuyState", "disableButton", hud + "Done Button")]),
            # Asks first, then leaves the match for the main menu, as the pause menu's button does.
            template_button("Exit Button", "ExitButton", (-150, 150), size=(220, 140), color=(0.75, 0.25, 0.2, 1),
                            label="EXIT", amin=(1, 0)),
        ], active=False),
        # The exit button's question, over the HUD: the game is paused while it is asked.
        obj("Exit Confirm", [rect(*FULL), image((0, 0, 0, 0.6))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 300), (900, 140)), text("Leave this level?", 84)]),
            template_button("Exit Yes Button", "RestartButton", (-180, 40), size=(320, 160), color=(0.75, 0.25, 0.2, 1),
                            label="YES", arg=1),
            template_button("Exit No Button", "ResumeButton", (180, 40), size=(320, 160), label="NO"),
        ], active=False),
    ]
    # Over every panel, below the HUD's displays: shown while the progress cannot be saved.
    panels.append(obj("Save Notice", [rect((0.5, 1), (0.5, 1), (0, -215), (960, 80)),
                                      {"type": "SaveNotice", "notice": s + "Save Notice/Notice"}], [
        obj("Notice", [rect(*FULL), image((0.45, 0.05, 0.05, 0.85))], [
            obj("Label", [rect(*FULL), text("PROGRESS CANNOT BE SAVED", 44, (1, 0.92, 0.85, 1))])], active=False)]))
    return obj("UI", canvas() + [
        rect(*FULL),
        {"type": "UITemplate",
         "mainMenuParent": s + "Main Menu", "gameplayParent": s + "Gameplay", "failParent": s + "Fail",
         "successParent": s + "Success", "pauseParent": s + "Pause", "defaultParent": s + "HUD",
         "exitConfirmParent": s + "Exit Confirm",
         "levelTexts": [s + "Main Menu/Level Title", hud + "Level Display/Level Title"],
         "tutorialReferences": [{"tutorialType": "TapToPlay", "tutorialObject": s + "Main Menu/Tap To Play Hint"}]},
    ], [obj("Safe Area", [rect(*FULL), {"type": "SafeArea"}], panels)])


def scene():
    s = "UI/Safe Area/"
    managers = [
        obj("GameBrain", [{"type": "GameBrain"}]),
        obj("EventBrain", [{"type": "EventBrain"}]),
        obj("PrefsBrain", [{"type": "PrefsBrain"}]),
        obj("SoundBrain", [{"type": "SoundBrain"}]),
        obj("PoolBrain", [{"type": "PoolBrain"}]),
        obj("LevelBrain", [{"type": "LevelBrain"}]),
        obj("UIBrain", [{"type": "UIBrain", "mainCanvas": "UI"}]),
        obj("HUD Holder", [
            {"type": "Holder", "moneyText": s + "HUD/Money Display/Money Text",
             "defaultLevel": s + "HUD/Level Display", "defaultMoney": s + "HUD/Money Display",
             "tutorialFinger": s + "Gameplay/Tutorial Finger",
             "roundMoney": s + "Success/Round Money", "roundMoneyLoseTxt": s + "Fail/Round Money Lose"},
            {"type": "HolderLevelButtons", "upgradeButton": s + "HUD/Upgrade Button",
             "exitButton": s + "HUD/Exit Button"}]),
        obj("MergeManager", [{"type": "MergeManager",
                              "finalZorbitdata": {"asset": "Tables/ZorbitData"},
                              "upgradeData": {"asset": "Tables/UpgradeData"},
                              "buyData": {"asset": "Tables/BuyData"},
                              "areaData": {"asset": "Tables/AreaData"}}]),
        obj("TutorialFinger", [{"type": "TutorialFinger", "tutorialObject": s + "Gameplay/Tutorial Finger",
                                "tutorialText": s + "Gameplay/Tutorial Caption",
                                "templateForBorder": {"asset": "Prefabs/Area Frame"}}]),
        # Framed so that the board sits just above the HUD's lower buttons and the enemy's flags just
        # below its upper bar, on the phone the canvas is laid out for.
        obj("Main Camera", [camera()], tag="MainCamera", position=[0, 21.6, -20.5], rotation=[CAMERA_PITCH, 0, 0]),
        # The ground is the level's own (its scenery): one layer, so the rasteriser fills it once.
    ]
    # The game's sounds come last, so that the managers keep their places in the file.
    sounds = obj("Game Sounds", [{"type": "GameSounds"}])
    # The lesson after the first four, and the lost level's hint; after the sounds, so that every
    # object before keeps its place.
    lessons = [obj("Upgrade Lesson", [{"type": "UpgradeLesson"}]),
               obj("Fail Hint", [{"type": "FailHint", "hint": s + "Fail/Hint"}])]
    write("Scenes/SampleScene", {"type": "Scene", "objects": managers + [board(), ui(), sounds] + lessons})


# ---- levels ---------------------------------------------------------------------------------------

ROAD_X = [-2.2, 0, 2.2]
ROAD_START_Z = 0.8
PATH_Y = 0.35


def flag(path, name, colour, at, effect):
    """A pole with its cloth and a knob; the pole's animator waves the whole flag and, once the road
    is lost, the effect shows: a ring that flies apart and fades (gold for a win, smoke for a loss)."""
    import math
    sparks = [obj(f"Spark {i}", [mesh("gem", (0.22, 0.22, 0.22), effect)],
                  position=[round(0.6 * math.cos(i * math.pi / 5), 4), round(0.25 * (i % 2), 4),
                            round(0.6 * math.sin(i * math.pi / 5), 4)]) for i in range(10)]
    return obj(name, [mesh("box", (0.1, 1.4, 0.1), (0.35, 0.28, 0.22, 1)), {"type": "Animator", "controller": "flag"},
                      {"type": "FlagLook", "effect": f"{path}/{name}/Effect"}], [
        obj("Cloth", [mesh("box", (0.62, 0.4, 0.04), colour)], position=[0.36, 0.46, 0]),
        obj("Knob", [mesh("gem", (0.16, 0.16, 0.16), (1, 0.85, 0.2, 1))], position=[0, 0.74, 0]),
        obj("Effect", [{"type": "Animator", "controller": "burst"}], sparks, active=False, position=[0.3, 0.2, 0]),
    ], position=at)


# ---- scenery --------------------------------------------------------------------------------------

# The kinds of land (their ground, roads, leaves, stones, blooms and the props standing about) are
# the designer's, in content/lands.csv, read by load().
THEMES = {}


class G(float):
    """A length that grows with a prop's size: this many times it."""


TRUNK, WATER = (0.45, 0.32, 0.2, 1), (0.35, 0.55, 0.75, 1)


def part(name, shape, size, at, paint, rotation=(0, 0, 0)):
    """A part of a prop at size 1: its numbers plain (fixed) or G (growing with the prop); its
    paint one of its land's colours (leaf, rock, flower) or a colour of its own."""
    return (name, shape, size, at, paint, rotation)


# The props' shapes, each a few parts standing on the ground at its origin; the game sizes and
# colours them for the land and the spot (Tables/Scenery, the Scenery component of each level).
PROP_SHAPES = {
    "tree": [part("Trunk", "box", (G(0.16), G(0.6), G(0.16)), (0, G(0.3), 0), TRUNK),
             part("Crown", "gem", (G(0.8), G(0.75), G(0.8)), (0, G(0.85), 0), "leaf")],
    "pine": [part("Trunk", "box", (G(0.14), G(0.4), G(0.14)), (0, G(0.2), 0), TRUNK),
             part("Lower", "cone", (G(0.8), G(0.7), G(0.8)), (0, G(0.7), 0), "leaf"),
             part("Upper", "cone", (G(0.56), G(0.6), G(0.56)), (0, G(1.1), 0), "leaf")],
    "bush": [part("Leaves", "gem", (G(0.6), G(0.4), G(0.5)), (0, G(0.18), 0), "leaf")],
    "rock": [part("Stone", "gem", (G(0.7), G(0.42), G(0.55)), (0, G(0.12), 0), "rock", (0, 30, 12))],
    "spire": [part("Stone", "pyramid", (G(0.6), G(1.2), G(0.6)), (0, G(0.55), 0), "rock")],
    "crystal": [part("Gem", "pyramid", (G(0.3), G(0.7), G(0.3)), (0, G(0.3), 0), "flower", (0, 0, 12)),
                part("Gem Small", "pyramid", (G(0.2), G(0.45), G(0.2)), (G(0.2), G(0.2), G(0.05)), "flower",
                     (0, 0, -25))],
    "cactus": [part("Stem", "capsule", (G(0.24), G(0.9), G(0.24)), (0, G(0.45), 0), "leaf"),
               part("Arm", "capsule", (G(0.14), G(0.4), G(0.14)), (G(0.18), G(0.55), 0), "leaf")],
    "flower": [part("Stem", "box", (0.04, 0.24, 0.04), (0, 0.12, 0), "leaf"),
               part("Bloom", "gem", (0.18, 0.1, 0.18), (0, 0.26, 0), "flower")],
    "reeds": [part(f"Reed {r}", "box", (0.05, G(0.7), 0.05), (0.1 * r - 0.1, G(0.35), 0.04 * r), "leaf", (0, 0, 8 * r - 8))
              for r in range(3)],
    "pond": [part("Water", "cylinder", (G(1.0), 0.02, G(0.7)), (0, 0.01, 0), WATER)],
}

# How the game lays a level's scenery out (the Scenery component): props beside the roads, from
# `firstZ` to `pastEnd` beyond the road's end, `from` to `to` out from the middle, one every
# `gapFrom` to `gapTo` (divided by the level's density), turned and sized at random; between the
# roads, `perDensity` times the density low things (a flower in `lowShare` of them, else a rock),
# from `fromZ` to `beforeEnd` short of the end; and the ground under it all, with mown bands of a
# shade darker across it, wide and long enough to reach every edge of the view, a tablet's too.
SCENERY_LAYOUT = {
    "beside": {"from": 3.3, "to": 4.3, "firstZ": 1.0, "pastEnd": 1.5, "gapFrom": 1.6, "gapTo": 2.6,
               "turnTo": 360, "sizeFrom": 0.8, "sizeTo": 1.3},
    "between": {"perDensity": 3, "fromZ": 2.0, "beforeEnd": 1, "lowShare": 0.6, "low": "flower", "other": "rock",
                "jitter": 0.15, "turnTo": 360, "size": 0.5},
    "propHeight": -0.1,
    "ground": {"size": [24, 0.1, 38], "position": [0, -0.15, 8], "bands": 16, "bandSize": [24, 0.01, 1.2],
               "bandHeight": 0.055, "firstBand": -17.4, "bandStep": 2.4, "bandShade": 0.93},
}


def write_scenery():
    def numbers(values, growing):
        return [0 if isinstance(v, G) != growing else float(v) if growing else v for v in values]

    def shape(p):
        name, kind, size, at, paint, rotation = p
        d = {"name": name, "shape": kind, "size": numbers(size, False), "sizeGrowth": numbers(size, True),
             "position": numbers(at, False), "positionGrowth": numbers(at, True)}
        if any(rotation):
            d["rotation"] = list(rotation)
        if isinstance(paint, str):
            d["paint"] = paint
        else:
            d["colour"] = list(paint)
        return d

    lands = [{"name": name, **{c: list(row[c]) for c in ("ground", "leaf", "rock", "flower")}, "props": row["props"]}
             for name, row in THEMES.items()]
    props = [{"name": kind, "parts": [shape(p) for p in parts]} for kind, parts in PROP_SHAPES.items()]
    write("Tables/Scenery", {"type": "SceneryData", "lands": lands, "props": props, **SCENERY_LAYOUT})


def base_gate(path, index, z):
    """The player's end of a road: a striped line across it where an enemy loses the level (the look
    puts it at the rule's share of the path), between two posts whose lamps show the player's
    colour. It blinks red as an enemy nears it (DangerLook) and, once the level is lost there,
    shakes and puffs smoke like a taken flag."""
    import math
    name = "Our Flag"
    at = f"{path}/{name}"
    smoke = (0.35, 0.33, 0.36, 1)
    sparks = [obj(f"Spark {i}", [mesh("gem", (0.22, 0.22, 0.22), smoke)],
                  position=[round(0.6 * math.cos(i * math.pi / 5), 4), round(0.3 + 0.25 * (i % 2), 4),
                            round(0.6 * math.sin(i * math.pi / 5), 4)]) for i in range(10)]
    stripes = [obj(f"Stripe {k}", [mesh("box", (0.26, 0.03, 0.16), (0.62, 0.1, 0.1, 1) if k % 2 == 0 else WHITE)],
                   position=[round(-0.52 + 0.26 * k, 3), 0.04, 0]) for k in range(5)]
    posts = []
    for side, x in (("Left", -0.72), ("Right", 0.72)):
        posts.append(obj(f"Post {side}", [mesh("box", (0.1, 0.55, 0.1), (0.35, 0.28, 0.22, 1))], position=[x, 0.275, 0]))
        posts.append(obj(f"Lamp {side}", [mesh("gem", (0.2, 0.2, 0.2), (0.2, 0.45, 0.95, 1))], position=[x, 0.62, 0]))
    blinking = [f"{at}/Stripe {k}" for k in range(5)] + [f"{at}/Lamp Left", f"{at}/Lamp Right"]
    return obj(name, [{"type": "Animator", "controller": "flag"}, {"type": "FlagLook", "effect": f"{at}/Effect"},
                      {"type": "DangerLook", "road": index, "path": path, "parts": blinking}],
               stripes + posts + [obj("Effect", [{"type": "Animator", "controller": "burst"}], sparks, active=False)],
               position=[0, 0, z])


def scenery(land, density, seed, road_end):
    """A level's own ground and props, as the designer chose them: its land, how thick the props
    stand and which layout of them (its seed). The game builds them when the level is played."""
    return obj("Scenery", [{"type": "Scenery", "land": land, "density": density, "seed": seed,
                            "roadEnd": road_end, "between": [(a + b) / 2 for a, b in zip(ROAD_X, ROAD_X[1:])],
                            "data": {"asset": "Tables/Scenery"}}])


def level_world(i, plan):
    root = f"Level {i}"
    weights, low, high, road_end = plan["enemy_mix"], plan["spawn_min"], plan["spawn_max"], plan["road_end"]
    half = (road_end - ROAD_START_Z) / 2
    mid = (ROAD_START_Z + road_end) / 2
    roads, records, spawns = [], [], []
    for r, x in enumerate(ROAD_X):
        road = f"{root}/Battle/Road {r}"
        bend = 0.5 if r % 2 == 0 else -0.5
        roads.append(obj(f"Road {r}", [
            mesh("box", (1.3, 0.05, road_end - ROAD_START_Z + 1), THEMES[plan["land"]]["road"]),
            # From the player's slot to the enemy's flag, with a gentle bend.
            {"type": "BezierPath", "spacing": 0.05, "points": [
                [0, PATH_Y, -half], [bend, PATH_Y, -half / 3], [-bend, PATH_Y, half / 3], [0, PATH_Y, half]]},
            {"type": "StartSpawn", "index": r, "minSpawnTimer": low, "maxSpawnTimer": high,
             **({"waveSize": plan["wave"]} if plan["wave"] else {})},
        ], [
            obj("Slot", [
                mesh("box", (1.3, 0.12, 1.3), (0.7, 0.62, 0.48, 1), (0.266, 0.32, 0.9, 1)),
                {"type": "MergeState", "roadIndex": r, "meshRenderer": f"{road}/Slot", "path": road},
                {"type": "BoxCollider", "size": [1.3, 0.12, 1.3]},
            ], tag="RoadArea", position=[0, 0.05, -half]),
            obj("Spawn Point", None, position=[0, 0, half]),
            # About where the look puts it: the path's losing share is nearly straight ahead.
            base_gate(road, r, round(-half + 0.05 * (road_end - ROAD_START_Z), 3)),
            flag(road, "Enemy Flag", (0.9, 0.2, 0.2, 1), [0.8, 0.7, half + 0.4], (1, 0.85, 0.2, 1)),
        ], position=[x, 0, mid]))
        records.append({"road": f"{road}/Slot", "ourFlag": f"{road}/Our Flag", "enemyFlag": f"{road}/Enemy Flag"})
        spawns.append({"enemySpawnAreas": f"{road}/Spawn Point", "path": road, "zorbitSpawnRate": weights,
                       **({"waveRise": plan["wave_rise"]} if plan["wave_rise"] else {})})
    return {"type": "Template", "object": obj(root, None, [
        obj("Match", [{"type": "GameManager", "startMoneey": START_MONEY, "prizePerNumber": plan["prize_per_number"],
                       "moneyTemplate": {"asset": "Prefabs/Money Popup"}}]),
        obj("Battle", [{"type": "FightList", "roadsList": records}], roads),
        obj("Enemies", [{"type": "EnemySpawner", "enemysRoad": spawns, "startHeight": PATH_Y}]),
        scenery(plan["land"], plan["density"], plan["seed"], road_end),
    ])}


def write_levels():
    for folder in ("Levels", "Prefabs/Levels"):
        path = os.path.join(ROOT, folder)
        if os.path.isdir(path):
            for f in os.listdir(path):
                os.remove(os.path.join(path, f))
    refs = []
    for i, p in enumerate(LEVELS, 1):
        write(f"Prefabs/Levels/Level {i}", level_world(i, p))
        write(f"Levels/Level {i}", {"type": "LevelData", "levelNameType": p["kind"], "levelName": p["name"],
                                    "templateObject": {"asset": f"Prefabs/Levels/Level {i}"},
                                    "useNavmesh": False, "levelNavmesh": None})
        refs.append({"asset": f"Levels/Level {i}"})
    write("Level Settings", {"type": "LevelSettings", "Levels": refs})


# ---- framework services and the loading screen ----------------------------------------------------

# The pool and sound keys declare no members, so a definition answers to the number its name spells.
POOLS = [  # name, member template, members made at start, bound (None: unbounded)
    ("0", "Spark", 6, None),
    ("1", "Coin", 0, 12),
]


def pool_member(name):
    looks = {"Spark": mesh("sphere", (0.25, 0.25, 0.25), (1, 0.9, 0.4, 1)),
             "Coin": mesh("cylinder", (0.4, 0.06, 0.4), (1, 0.82, 0.2, 1))}
    return {"type": "Template", "object": obj(name, [looks[name]])}


def write_services():
    for folder in ("PoolObject/Datas", "Prefabs/Pool", "Sounds/SoundDatas"):
        path = os.path.join(ROOT, folder)
        if os.path.isdir(path):
            for f in os.listdir(path):
                os.remove(os.path.join(path, f))
    for key, member, prewarm, bound in POOLS:
        write(f"Prefabs/Pool/{member}", pool_member(member))
        write(f"PoolObject/Datas/{member}", {
            "type": "PoolObjectData", "poolName": key, "templateObject": {"asset": f"Prefabs/Pool/{member}"},
            "spawnCount": prewarm, "isLimited": bound is not None, "maxCount": bound or 0})
    for key, clip, loop, volume in synth_sounds.SOUNDS:
        write(f"Sounds/SoundDatas/{clip}", {"type": "SoundData", "audioName": key, "audioClip": clip,
                                            "isLoop": loop, "volume": volume, "pitch": 1.0})


def loading_scene():
    bar = "Loading UI/Bar"
    write("Scenes/Loading", {"type": "Scene", "objects": [
        obj("Main Camera", [camera()], tag="MainCamera"),
        obj("Loading UI", canvas() + [rect(*FULL), image((0.05, 0.08, 0.16, 1))], [
            obj("Title", [rect((0.5, 0.5), (0.5, 0.5), (0, 300), (900, 160)), text("MERGE MARCH", 110)]),
            obj("Bar", [rect((0.5, 0.5), (0.5, 0.5), (0, -200), (760, 64)), image((0, 0, 0, 0.5), "bar")], [
                obj("Fill", [rect(*FULL), image((0.3, 0.85, 0.35, 1), "bar")])]),
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, -300), (760, 90)), text("Loading...", 48)]),
        ]),
        obj("SceneLoader", [{"type": "SceneLoader", "targetFillImage": f"{bar}/Fill"}]),
    ]})


# How each animator controller's models move (the renderer's motions), and which of the animator's
# parameters start them. A controller missing here stands still.
def write_motions():
    write("Motions", {"controllers": {
        "creature": {"popOnShow": True, "fallOn": "die", "lungeOn": "attack", "walkWhile": "move",
                     "waveWhile": "gameOver", "tapWhile": "isTapTap"},
        "egg": {"popOnShow": True, "squashOnLanding": True},
        "burst": {"burst": True},
        "flag": {"waveWhile": "gameOver"},
        "finger": {"tapWhile": "isTapTap"},
    }})


def services_and_loading():
    write_services()
    loading_scene()


def main(argv):
    global CONTENT, ROOT
    parser = argparse.ArgumentParser(description="Writes the game's content from the tables under content/.")
    parser.add_argument("--content", default=CONTENT, help="the designer's tables (default: content/)")
    parser.add_argument("--out", default=ROOT, help="the content root written (default: assets/)")
    args = parser.parse_args(argv)
    CONTENT, ROOT = os.path.abspath(args.content), os.path.abspath(args.out)
    # It replaces the files of its own folders, so it writes only into a content root it made before
    # or into an empty folder, never over some other folder's files.
    if os.path.isdir(ROOT) and os.listdir(ROOT) and not os.path.isfile(os.path.join(ROOT, "Level Settings.json")):
        sys.exit(f"build_content: {ROOT} is neither empty nor a content root (it has no Level Settings.json)")
    try:
        load()
    except content_data.DataError as e:
        sys.exit(f"build_content: {e}")
    synth_sounds.write_clips(ROOT)
    write_tables()
    write_scenery()
    write_levels()
    scene()
    services_and_loading()
    write_motions()


if __name__ == "__main__":
    main(sys.argv[1:])

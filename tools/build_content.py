#!/usr/bin/env python3
"""Writes the default content under assets/: the gameplay scene, the level list and its worlds, the
piece, creature and effect templates, and the creature and price tables.

The JSON files are what the game reads; this script is how they are laid out, so that a change of
layout (an area moved, a road added) is one edit here. Run it from the repository root."""

import json
import os

import synth_sounds

ROOT = "assets"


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
    return [{"type": "Canvas"},
            {"type": "CanvasScaler", "referenceResolution": list(REFERENCE_SCREEN), "matchWidthOrHeight": 0.5}]


def camera():
    return {"type": "Camera", "fieldOfView": 60, "framedFor": list(REFERENCE_SCREEN)}


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["argument"] = arg
    return c


FULL = ((0, 0), (1, 1))

# ---- tables -----------------------------------------------------------------------------------------

# Level 1 to 9: a merge doubles a piece's strength and a bit more, so buying up beats buying many.
# Health is about nine blows of an equal creature, so that a fight lasts long enough to watch and
# to answer.
HEALTH = [43, 94, 198, 414, 864, 1800, 3780, 7920, 16560]
DAMAGE = [5, 10, 21, 44, 92, 190, 400, 840, 1760]
# A defeated enemy pays its money less 10: the price of its equal made of level-1 eggs and a little
# more, so that answering each enemy with its equal keeps a player's money about level and the
# campaign's money comes from its prizes rather than snowballing.
REWARD = [40, 65, 110, 200, 370, 725, 1430, 2840, 5650]
EGG_COLOURS = [(0.95, 0.93, 0.85, 1), (0.55, 0.85, 0.45, 1), (0.35, 0.7, 0.95, 1), (0.75, 0.45, 0.9, 1),
               (0.95, 0.75, 0.25, 1), (0.95, 0.45, 0.25, 1), (0.85, 0.2, 0.35, 1), (0.3, 0.3, 0.35, 1),
               (1.0, 0.85, 0.1, 1)]
REWARD_COLOURS = [(1, 0.85, 0.2, 1)] * 9
# An egg of an upgraded area costs what the eggs merged into it would: an upgrade buys time and room
# on the board, not a cheaper army.
EGG_PRICES = [20, 40, 80, 160, 320, 640, 1280, 2560, 5120]
# The first upgrade and the fourth area are within reach of the first levels' prizes; later ones
# follow the money of the campaign.
UPGRADE_PRICES = [100, 240, 400, 800, 1600, 3200, 6400, 12800]
AREA_PRICES = [100, 110, 400, 600, 1000, 1600]


def piece_template(level):
    name = f"Piece {level}"
    root = name
    egg_size = 0.5 + 0.05 * level
    return {"type": "Template", "object": obj(name, [
        {"type": "Zorbits", "zorbitData": {
            "slider": f"{root}/Health Bar/Bar", "image": f"{root}/Health Bar/Back"}},
        {"type": "DragAndDrop", "brokenEgg": {"asset": "Prefabs/Effects/Broken Egg"},
         "selfEgg": f"{root}/Egg", "selfMonster": {"asset": f"Prefabs/Creatures/Creature {level}"}},
        # Tall enough for both road sensors: the enemy's looks 0.45 above a unit's origin, the player's 0.25.
        {"type": "SphereCollider", "radius": 0.5, "center": [0, 0.2, 0]},
        {"type": "LineCastTrack", "layerTrack": (1 << 11) | (1 << 12), "distanceFactor": 1.5},
        {"type": "PathFollower", "endOfPathInstruction": "Loop", "speed": 5},
    ], [
        # Raised, so that an egg resting a little below its area still shows above it.
        obj("Egg", [mesh("sphere", (egg_size, egg_size * 1.25, egg_size), EGG_COLOURS[level - 1])],
            position=[0, 0.3, 0]),
        obj("Health Bar", [{"type": "Slider_LookAt"}], [
            obj("Back", [image((0.1, 0.1, 0.1, 0.8), "bar")]),
            obj("Bar", [{"type": "Slider", "fillImage": f"{root}/Health Bar/Bar/Fill", "maxValue": HEALTH[level - 1],
                         "value": HEALTH[level - 1]}], [
                obj("Fill", [image((0.3, 0.9, 0.3, 1), "bar")])]),
        ], position=[0, 1.2, 0], scale=[0.012, 0.012, 0.012]),
    ], tag="Zorbits", layer=11)}


def creature_template(level):
    s = 0.45 + 0.06 * level
    return {"type": "Template", "object": obj(f"Creature {level}", [
        mesh("capsule", (s, s * 1.6, s), EGG_COLOURS[level - 1]),
        {"type": "Animator", "controller": "creature"},
        {"type": "Outline", "OutlineColor": [1, 1, 1, 0]}])}


def write_tables():
    rows = []
    for i in range(9):
        rows.append({"zorbitObject": {"asset": f"Prefabs/Pieces/Piece {i + 1}"}, "level": i + 1,
                     "damage": DAMAGE[i], "health": HEALTH[i], "movementSpeed": 1.5, "holdScript": 0,
                     "col": list(REWARD_COLOURS[i]), "money": REWARD[i], "roadIndex": 0})
    write("Tables/ZorbitData", {"type": "ZorbitData", "datas": rows})
    for name, prices in (("BuyData", EGG_PRICES), ("UpgradeData", UPGRADE_PRICES), ("AreaData", AREA_PRICES)):
        write("Tables/" + name, {"type": "EconomyData", "datas": [{"price": p} for p in prices]})
    for level in range(1, 10):
        write(f"Prefabs/Pieces/Piece {level}", piece_template(level))
        write(f"Prefabs/Creatures/Creature {level}", creature_template(level))
    # The shell falls apart in pieces, each faded on its own.
    shell = (0.95, 0.93, 0.85, 1)
    write("Prefabs/Effects/Broken Egg", {"type": "Template", "object": obj("Broken Egg", None, [
        obj("Shell Left", [mesh("sphere", (0.35, 0.25, 0.35), shell)], position=[-0.2, 0.05, 0], rotation=[0, 0, 25]),
        obj("Shell Right", [mesh("sphere", (0.35, 0.25, 0.35), shell)], position=[0.2, 0.05, 0.05], rotation=[0, 0, -25]),
        obj("Shell Crumb", [mesh("sphere", (0.15, 0.1, 0.15), shell)], position=[0, 0, -0.25]),
    ])})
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
        {"type": "HoldText", "moneyText": "Money Popup"}])})


# ---- board ----------------------------------------------------------------------------------------

AREA_X = [-2.4, -0.8, 0.8, 2.4]
AREA_Z = [-1.0, -2.6]


def area_position(i):
    return [AREA_X[i % 4], 0, AREA_Z[i // 4]]


AREA_LABEL_SIZE = 34
# Upgrade prices in gold, apart from the white egg prices they replace in upgrade mode.
UPGRADE_LABEL_COLOUR = (1, 0.9, 0.35, 1)
# A price the money does not reach is drawn in grey.
PRICE_LABEL = {"type": "PriceLabel", "unaffordableColor": [0.62, 0.6, 0.58, 1]}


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
            {"type": "SpriteButton", "onClick": [
                call("Board", "BuyState", "buyButton", i),
                call("Board", "BuyState", "SetBuyLevel", i),
                call("Board", "BuyState", "buyUIBUtton", i)]},
        ], [
            obj("Art", [mesh("box", (1.3, 0.06, 1.3), (0.45, 0.75, 0.3, 1))], position=[0, 0.12, 0]),
            # Labels lie on the area's face in a box a little inside it (units of 1/100), where
            # they show only while no piece sits there: wrapped and drawn smaller where a price is
            # long, so that they never reach a neighbour's.
            obj("Level Text", [area_label_rect(), text(f"LEVEL 1 ${EGG_PRICES[0]}", AREA_LABEL_SIZE), PRICE_LABEL, {
                "type": "SetLevelMoney", "indexOfRank": i, "mergeState": a,
                "textOfLevel": f"{a}/Level Text", "textOfUpgrade": f"{a}/Upgrade Text"}],
                position=[0, 0.2, 0], rotation=[90, 0, 0], scale=[0.01, 0.01, 0.01]),
            obj("Upgrade Text", [area_label_rect(), text(f"UPGRADE LEVEL 2 ${UPGRADE_PRICES[0]}", AREA_LABEL_SIZE,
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
    }], areas, position=[0, 0, -1.8])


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


def sound_toggle(name, is_music, pos):
    # The switch's own label says which way it is; the switch shows it when the menu opens.
    at = "UI/Safe Area/Pause/" + name
    return obj(name, [
        rect((0.5, 0.5), (0.5, 0.5), pos, (300, 110)), image((0.3, 0.35, 0.5, 1), "button"),
        {"type": "SoundToggle", "isMusic": is_music, "label": at + "/Label"},
        {"type": "Button", "onClick": [call(at, "SoundToggle", "Toggle"),
                                       call("Game Sounds", "GameSounds", "PlayEffect", PRESS_SOUND)]},
    ], [obj("Label", [rect(*FULL), text("MUSIC ON" if is_music else "SOUND ON", 40)])])


def template_button(name, method, pos, **kw):
    return ui_button(name, "UI", "UITemplate", method, pos, **kw)


def ui():
    s = "UI/Safe Area/"
    hud = s + "HUD/"
    panels = [
        obj("Main Menu", [rect(*FULL), image((0.05, 0.08, 0.16, 0.35))], [
            obj("Level Title", [rect((0.5, 0.5), (0.5, 0.5), (0, 420), (900, 140)), text("Level 1", 96)]),
            template_button("Start Button", "StartLevelButton", (0, -200), size=(560, 170), label="PLAY"),
            # The one call of the main menu: the hint points at the play button.
            obj("Tap To Play Hint", [rect((0.5, 0.5), (0.5, 0.5), (0, -360), (700, 100)), text("TAP TO PLAY", 52)],
                active=False),
        ], active=False),
        # The lessons are for the match: caption and finger show only while it is played.
        obj("Gameplay", [rect(*FULL)], [
            template_button("Pause Button", "PauseButton", (-90, -90), size=(120, 120), color=(0.95, 0.95, 0.95, 1),
                            label="II", amin=(1, 1)),
            obj("Tutorial Caption", [rect((0.5, 1), (0.5, 1), (0, -330), (960, 120)), text("", 54)], active=False),
            obj("Tutorial Finger", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (140, 140)), image((1, 1, 1, 1), "finger"),
                                    {"type": "Animator", "controller": "finger"}], active=False),
        ], active=False),
        obj("Pause", [rect(*FULL), image((0, 0, 0, 0.6))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 400), (900, 140)), text("PAUSED", 96)]),
            template_button("Resume Button", "ResumeButton", (0, 80), label="RESUME"),
            template_button("Pause Menu Button", "RestartButton", (0, -120), color=(0.55, 0.55, 0.6, 1),
                            label="MENU", arg=1),
            # Music and effects are muted apart; the choice is stored.
            sound_toggle("Music Toggle", True, (-160, -320)),
            sound_toggle("Sound Toggle", False, (160, -320)),
        ], active=False),
        obj("Success", [rect(*FULL), image((0.05, 0.25, 0.1, 0.7))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 460), (900, 160)), text("LEVEL COMPLETE", 84)]),
            obj("Round Money", [rect((0.5, 0.5), (0.5, 0.5), (0, 220), (600, 120)), text("+$50", 80, (1, 0.85, 0.2, 1))]),
            template_button("Next Level Button", "NextLevelButton", (0, -120), size=(560, 170), label="NEXT LEVEL"),
        ], active=False),
        obj("Fail", [rect(*FULL), image((0.3, 0.05, 0.05, 0.7))], [
            obj("Caption", [rect((0.5, 0.5), (0.5, 0.5), (0, 460), (900, 160)), text("LEVEL FAILED", 84)]),
            obj("Round Money Lose", [rect((0.5, 0.5), (0.5, 0.5), (0, 220), (600, 120)),
                                     text("+$25", 80, (1, 0.85, 0.2, 1))]),
            template_button("Retry Button", "RestartButton", (0, -80), size=(560, 170), label="RETRY", arg=0),
            template_button("Fail Menu Button", "RestartButton", (0, -300), color=(0.55, 0.55, 0.6, 1),
                            label="MENU", arg=1),
        ], active=False),
        obj("HUD", [rect(*FULL)], [
            obj("Level Display", [rect((0.5, 1), (0.5, 1), (20, -110), (360, 110)), image((0, 0, 0, 0.35))], [
                obj("Level Title", [rect(*FULL), text("Level 1", 56)])]),
            obj("Money Display", [rect((0, 1), (0, 1), (180, -110), (300, 110)), image((0, 0, 0, 0.35))], [
                obj("Money Text", [rect(*FULL), dict(text(str(START_MONEY), 56, (1, 0.85, 0.2, 1)), prefix="$")])]),
            # The upgrade button enters upgrade mode and shows the done button; done leaves it.
            ui_button("Upgrade Button", "Board", "BuyState", "OpenButton", (150, 150), size=(220, 140),
                      color=(0.2, 0.45, 0.85, 1), label="UPGRADE", arg=hud + "Done Button", amin=(0, 0),
                      extra_calls=[call("Board", "BuyState", "disableButton", hud + "Upgrade Button")]),
            ui_button("Done Button", "Board", "BuyState", "CloseButton", (150, 150), size=(220, 140),
                      color=(0.25, 0.7, 0.35, 1), label="DONE", arg=hud + "Upgrade Button", amin=(0, 0), active=False,
                      extra_calls=[call("Board", "BuyState", "disableButton", hud + "Done Button")]),
            # Leaves the match for the main menu, as the pause menu's button does.
            template_button("Exit Button", "RestartButton", (-150, 150), size=(220, 140), color=(0.75, 0.25, 0.2, 1),
                            label="EXIT", arg=1, amin=(1, 0)),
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
        # High and steep enough to show the board and the whole of the longest road.
        obj("Main Camera", [camera()], tag="MainCamera", position=[0, 18, -9.5], rotation=[56, 0, 0]),
        obj("Ground", [mesh("box", (9, 0.1, 30), (0.36, 0.62, 0.3, 1))], position=[0, -0.15, 8]),
    ]
    # The game's sounds come last, so that the managers keep their places in the file.
    sounds = obj("Game Sounds", [{"type": "GameSounds"}])
    write("Scenes/SampleScene", {"type": "Scene", "objects": managers + [board(), ui(), sounds]})


# ---- levels ---------------------------------------------------------------------------------------

ROAD_X = [-2.2, 0, 2.2]
ROAD_START_Z = 0.8
PATH_Y = 0.35
START_MONEY = 310


def level_world(i, plan):
    root = f"Level {i}"
    weights, (low, high), road_end = plan["weights"], plan["timers"], plan["road"]
    half = (road_end - ROAD_START_Z) / 2
    mid = (ROAD_START_Z + road_end) / 2
    roads, records, spawns = [], [], []
    for r, x in enumerate(ROAD_X):
        road = f"{root}/Battle/Road {r}"
        bend = 0.5 if r % 2 == 0 else -0.5
        roads.append(obj(f"Road {r}", [
            mesh("box", (1.3, 0.05, road_end - ROAD_START_Z + 1), (0.78, 0.7, 0.55, 1)),
            # From the player's slot to the enemy's flag, with a gentle bend.
            {"type": "BezierPath", "spacing": 0.05, "points": [
                [0, PATH_Y, -half], [bend, PATH_Y, -half / 3], [-bend, PATH_Y, half / 3], [0, PATH_Y, half]]},
            {"type": "StartSpawn", "index": r, "minSpawnTimer": low, "maxSpawnTimer": high},
        ], [
            obj("Slot", [
                mesh("box", (1.3, 0.12, 1.3), (0.7, 0.62, 0.48, 1), (0.266, 0.32, 0.9, 1)),
                {"type": "MergeState", "roadIndex": r, "meshRenderer": f"{road}/Slot", "path": road},
                {"type": "BoxCollider", "size": [1.3, 0.12, 1.3]},
            ], tag="RoadArea", position=[0, 0.05, -half]),
            obj("Spawn Point", None, position=[0, 0, half]),
            obj("Our Flag", [mesh("box", (0.1, 1.4, 0.1), (0.2, 0.45, 0.95, 1)), {"type": "Animator", "controller": "flag"}],
                position=[0.8, 0.7, -half - 0.4]),
            obj("Enemy Flag", [mesh("box", (0.1, 1.4, 0.1), (0.9, 0.2, 0.2, 1)), {"type": "Animator", "controller": "flag"}],
                position=[0.8, 0.7, half + 0.4]),
        ], position=[x, 0, mid]))
        records.append({"road": f"{road}/Slot", "ourFlag": f"{road}/Our Flag", "enemyFlag": f"{road}/Enemy Flag"})
        spawns.append({"enemySpawnAreas": f"{road}/Spawn Point", "path": road, "zorbitSpawnRate": weights})
    return {"type": "Template", "object": obj(root, None, [
        obj("Match", [{"type": "GameManager", "startMoneey": START_MONEY,
                       "moneyTemplate": {"asset": "Prefabs/Money Popup"}}]),
        obj("Battle", [{"type": "FightList", "roadsList": records}], roads),
        obj("Enemies", [{"type": "EnemySpawner", "enemysRoad": spawns, "startHeight": PATH_Y}]),
    ])}


def plan(kind, name, weights, timers, road=18.0):
    """One level: how its title is made, its name, the enemy weights over the creature levels (percent,
    from level 1 up), the delays between a road's spawns (whole seconds, the upper one left out) and the
    far end of its roads."""
    assert sum(weights) == 100, name
    return {"kind": kind, "name": name, "weights": weights, "timers": timers, "road": road}


# The campaign: enemy mixes that rise level after level, with a few strong enemies among the later
# ones, and spawns that come faster. Each bonus level is a breather that pays: weaker enemies and
# more of them, though a road waits at least 2 s (and its index) between spawns, or enemies pile up
# behind a fight faster than it ends. The level after a bonus steps up gently: the player has just
# spent the windfall on the board.
LEVELS = [
    plan("Id", "Meadow", [100], (5, 9)),
    plan("Id", "Riverside", [80, 20], (5, 9)),
    plan("Id", "Old Mill", [70, 29, 1], (4, 8)),
    plan("Id", "Stony Pass", [64, 34, 2], (4, 8)),
    plan("Id", "Frost Ridge", [58, 40, 2], (4, 8)),
    plan("Bonus", "Golden Nest", [75, 25], (3, 5)),
    plan("Id", "Pine Hollow", [48, 42, 7, 3], (4, 7)),
    plan("Id", "Mossy Ford", [42, 44, 9, 5], (4, 7)),
    plan("Id", "Windy Hill", [35, 46, 12, 7], (4, 7)),
    plan("Id", "Amber Fields", [31, 48, 14, 7], (4, 7)),
    plan("Id", "Misty Marsh", [26, 48, 18, 8], (4, 7)),
    plan("Bonus", "Egg Hunt", [80, 20], (3, 5)),
    plan("Id", "Red Canyon", [30, 50, 15, 5], (4, 7)),
    plan("Id", "Thorn Wood", [20, 48, 21, 9, 2], (4, 7)),
    plan("Id", "Salt Flats", [13, 45, 28, 10, 4], (4, 7)),
    plan("Id", "Crow's Peak", [12, 44, 32, 9, 3], (4, 7)),
    plan("Id", "Iron Gate", [10, 42, 33, 11, 4], (3, 7)),
    plan("Bonus", "Lucky Clutch", [30, 50, 20], (2, 5)),
    plan("Id", "Ash Valley", [7, 42, 35, 11, 5], (3, 7)),
    plan("Id", "Storm Coast", [4, 40, 38, 13, 5], (3, 7)),
    plan("Id", "Black Rock", [2, 33, 41, 15, 9], (4, 7)),
    plan("Id", "Ember Falls", [0, 22, 45, 19, 12, 2], (4, 7)),
    plan("Id", "Dragon Spine", [0, 20, 45, 21, 12, 2], (4, 7)),
    plan("Bonus", "Gold Rush", [15, 50, 35], (2, 5)),
]


def write_levels():
    for folder in ("Levels", "Prefabs/Levels"):
        path = os.path.join(ROOT, folder)
        if os.path.isdir(path):
            for f in os.listdir(path):
                os.remove(os.path.join(path, f))
    refs = []
    names = [p["name"] for p in LEVELS]
    assert len(set(names)) == len(names), "every level has a name of its own"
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


def services_and_loading():
    write_services()
    loading_scene()


if __name__ == "__main__":
    synth_sounds.write_clips(ROOT)
    write_tables()
    write_levels()
    scene()
    services_and_loading()

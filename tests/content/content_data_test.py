#!/usr/bin/env python3
"""The designer's tables (content/*.csv) refuse a bad row with a message naming the file, the row and
the column; the real tables read, and a row edited within range is taken.

Usage: content_data_test.py REPOSITORY_ROOT"""

import io
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.getcwd()
sys.path.insert(0, os.path.join(ROOT, "tools"))
import build_content  # noqa: E402

# (file, the start of the line to replace (None: the header), the new line, the column named, the
# message after it; {braces} are facts of the tables as they stand, so that a creature or a level
# added keeps the table true). The row named is the line replaced, as a spreadsheet counts it.
BAD_ROWS = [
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, x, 12, , 18, 50, meadow, 1, 1003",
     "spawn_max", "expected a whole number, not 'x'"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 2, 4, 8, 12, , 18, 50, meadow, 1, 1003",
     "enemy_mix", "sums to 101, not 100"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, {one_too_many}, 4, 8, 12, , 18, 50, meadow, 1, 1003",
     "enemy_mix", "names {creatures_and_one} levels, and there are {creatures} creatures (creatures.csv)"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 -29 1, 4, 8, 12, , 18, 50, meadow, 1, 1003",
     "enemy_mix", "is 0 to 100, not -29"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, , 4, 8, 12, , 18, 50, meadow, 1, 1003", "enemy_mix", "is empty"),
    ("levels.csv", "Old Mill,", "Old Mill, Boss, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1, 1003",
     "kind", "is one of Id, Bonus, Name, not 'Boss'"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, 50, moon, 1, 1003",
     "land", "is one of meadow, hills, forest, snow, desert, canyon, marsh, ash, gold, not 'moon'"),
    ("levels.csv", "Old Mill,", "Meadow, Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1, 1003",
     "name", "'Meadow' is the name of the level in row {meadow} too"),
    ("levels.csv", "Old Mill,", ", Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1, 1003", "name", "is empty"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 6, 5, 12, , 18, 50, meadow, 1, 1003",
     "spawn_max", "is at least spawn_min (6), not 5"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 1, 8, 12, , 18, 50, meadow, 1, 1003",
     "spawn_min", "is 2 to 60, not 1"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 0, , 18, 50, meadow, 1, 1003",
     "wave", "is 1 to 1000, not 0"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 180, 50, meadow, 1, 1003",
     "road_end", "is 6 to 40, not 180"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, -5, meadow, 1, 1003",
     "prize_per_number", "is 0 to 100000, not -5"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 0, 1003",
     "density", "is 0.25 to 4, not 0"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1, seven",
     "seed", "expected a whole number, not 'seven'"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1", None,
     "has 11 cells, the header 12"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, -1, 18, 50, meadow, 1, 1003",
     "wave_rise", "is 0 to 3, not -1"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, lots, 18, 50, meadow, 1, 1003",
     "wave_rise", "expected a number, not 'lots'"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, , 1, 18, 50, meadow, 1, 1003",
     "wave_rise", "needs a wave: a road with no end has no last enemy to rise to"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 1, 0.5, 18, 50, meadow, 1, 1003",
     "wave_rise", "needs a wave of 2 or more: a wave of one has nothing to rise over"),
    ("levels.csv", None, "name, kind, enemy_mix, spawn_min, spawn_max, wave, wave_rise, road_end, prize_per_number, "
                           "land, density, seed, music",
     "music", "names no column of the table (its columns: name, kind, enemy_mix, spawn_min, spawn_max, "
              "wave, wave_rise, road_end, prize_per_number, land, density, seed)"),
    ("levels.csv", None, "name, kind, enemy_mix, spawn_min, spawn_max, wave, wave_rise, road_end, prize_per_number, "
                           "land, density",
     "seed", "is missing"),
    ("creatures.csv", "4,", "5,     Fox,     414,    44,     200,    160,       400",
     "level", "the rows go 1, 2, 3 ... in order, so this one is 4, not 5"),
    ("creatures.csv", "4,", "4,     Wolf,    414,    44,     200,    160,       400",
     "shape", "is one of {shapes}, not 'Wolf'"),
    ("creatures.csv", "4,", "4,     Fox,     0,      44,     200,    160,       400",
     "health", "is 1 to 2147483647, not 0"),
    ("creatures.csv", "4,", "4,     Fox,     414,    44,     2e3,    160,       400",
     "reward", "expected a whole number, not '2e3'"),
    ("creatures.csv", "4,", "4,     Fox,     414,    44,     200,    ,          400",
     "egg_price", "is needed: an area goes up to level 9"),
    ("creatures.csv", "9,", "9,     King,    16560,  1760,   5650,   5120,",
     "upgrade_price", "is needed: an area goes up to level 9"),
    ("creatures.csv", "1,", "1,     Chick,   43,     5,      40,     20,        50",
     "upgrade_price", "is blank for level 1: an area starts there"),
    ("areas.csv", "5,", "5,    -400", "price", "is 1 to 1000000000, not -400"),
    ("areas.csv", "5,", "6,    400", "area", "the rows go 3, 4, 5 ... in order, so this one is 5, not 6"),
    ("settings.csv", "start_money,", "start_money, lots", "value", "start_money expected a whole number, not 'lots'"),
    ("settings.csv", "start_money,", "money, 310", "name", "is one of start_money, not 'money'"),
    ("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 4, 8, 12, , 18, 50, meadow, 1, 2147483648",
     "seed", "is 0 to 2147483647, not 2147483648"),
    ("lands.csv", "hills,", "hills, 0.5 0.64, 0.76 0.68 0.52, 0.33 0.55 0.25, 0.6 0.58 0.55, 0.98 0.9 0.4, rock",
     "ground", "is red green blue, three numbers from 0 to 1, not '0.5 0.64'"),
    ("lands.csv", "hills,", "hills, 0.5 0.64 0.34, 0.76 1.68 0.52, 0.33 0.55 0.25, 0.6 0.58 0.55, 0.98 0.9 0.4, rock",
     "road", "is 0 to 1, not 1.68"),
    ("lands.csv", "hills,", "hills, 0.5 0.64 0.34, 0.76 0.68 0.52, 0.33 0.55 0.25, 0.6 0.58 0.55, 0.98 0.9 0.4, "
     "rock oak", "props", "names 'oak', which is none of {props}"),
    ("lands.csv", "hills,", "meadow, 0.5 0.64 0.34, 0.76 0.68 0.52, 0.33 0.55 0.25, 0.6 0.58 0.55, 0.98 0.9 0.4, "
     "rock", "land", "'meadow' is the land of row {meadow_land} too"),
]


class Tables(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.content = os.path.join(self.scratch, "content")
        self.fresh()

    def fresh(self):
        shutil.rmtree(self.content, ignore_errors=True)
        shutil.copytree(os.path.join(ROOT, "content"), self.content)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def facts(self):
        with open(os.path.join(self.content, "levels.csv")) as f:
            meadow = next(i for i, text in enumerate(f.read().splitlines(), 1) if text.startswith("Meadow,"))
        with open(os.path.join(self.content, "creatures.csv")) as f:
            creatures = sum(1 for text in f.read().splitlines() if text.strip() and not text.startswith("#")) - 1
        with open(os.path.join(self.content, "lands.csv")) as f:
            meadow_land = next(i for i, text in enumerate(f.read().splitlines(), 1) if text.startswith("meadow,"))
        more = creatures + 1
        return {"meadow": meadow, "meadow_land": meadow_land, "props": ", ".join(build_content.PROP_SHAPES),
                "creatures": creatures, "creatures_and_one": more,
                "one_too_many": " ".join(["100"] + ["0"] * creatures),
                "shapes": ", ".join(c[0] for c in build_content.CREATURES)}

    def edit(self, name, start, line):
        path = os.path.join(self.content, name)
        with open(path) as f:
            lines = f.read().splitlines()
        rows = [i for i, text in enumerate(lines) if not text.startswith("#") and text.strip()]
        at = rows[0] if start is None else next(i for i in rows[1:] if lines[i].startswith(start))
        lines[at] = line
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return at + 1

    def spawner_roads(self, level):
        """The enemy spawner's roads of the built level's world."""
        import json
        with open(os.path.join(self.scratch, "assets", "Prefabs", "Levels", f"Level {level}.json")) as f:
            world = json.load(f)["object"]
        enemies = next(c for c in world["children"] if c["name"] == "Enemies")
        return next(c for c in enemies["components"] if c["type"] == "EnemySpawner")["enemysRoad"]

    def build(self):
        """The content tool's exit message, or None when it wrote the content."""
        out = os.path.join(self.scratch, "assets")
        try:
            with redirect_stderr(io.StringIO()):
                build_content.main(["--content", self.content, "--out", out])
        except SystemExit as e:
            return str(e.code)
        return None

    def test_bad_rows_name_file_row_and_column(self):
        for name, start, line, column, message in BAD_ROWS:
            with self.subTest(file=name, line=line):
                self.fresh()
                facts = self.facts()
                row = self.edit(name, start, line.format(**facts))
                message = message.format(**facts)
                where = f"content/{name}: row {row}" + (f", column {column}" if column else "")
                self.assertEqual(self.build(), f"build_content: {where}: {message}")

    def test_a_missing_table_is_named(self):
        os.remove(os.path.join(self.content, "areas.csv"))
        self.assertEqual(self.build(), "build_content: content/areas.csv: cannot be read (No such file or directory)")

    def test_it_writes_over_no_folder_but_a_content_root_or_an_empty_one(self):
        other = os.path.join(self.scratch, "photos")
        os.makedirs(os.path.join(other, "Levels"))
        with open(os.path.join(other, "Levels", "keep.json"), "w") as f:
            f.write("{}")
        try:
            with redirect_stderr(io.StringIO()):
                build_content.main(["--content", self.content, "--out", other])
            self.fail("expected a refusal")
        except SystemExit as e:
            self.assertEqual(str(e.code), f"build_content: {other} is neither empty nor a content root "
                                          "(it has no Level Settings.json)")
        self.assertEqual(os.listdir(os.path.join(other, "Levels")), ["keep.json"])

    def test_a_table_saved_by_a_spreadsheet_reads_the_same(self):
        import csv
        self.assertIsNone(self.build())
        before = [dict(row) for row in build_content.LEVELS]
        path = os.path.join(self.content, "levels.csv")
        with open(path, newline="") as f:
            rows = [[c.strip() for c in cells] for cells in csv.reader(f, skipinitialspace=True)]
        width = max(len(cells) for cells in rows) + 2
        # No padding, comments split at their commas and quoted, every row as wide as the widest.
        with open(path, "w", newline="") as f:
            csv.writer(f, quoting=csv.QUOTE_MINIMAL).writerows(
                [cells + [""] * (width - len(cells)) for cells in rows])
        with open(path) as f:
            self.assertIn('"', f.read())
        self.assertIsNone(self.build())
        self.assertEqual([dict(row) for row in build_content.LEVELS], before)

    def test_the_tables_read_and_an_edit_in_range_is_taken(self):
        self.edit("levels.csv", "Old Mill,", "Old Mill, Id, 80 20, 5, 9, 12, 1.25, 18, 50, meadow, 1.5, 77")
        self.assertIsNone(self.build())
        # The rise goes with each road's mix; a level that leaves it blank writes none.
        self.assertEqual([r.get("waveRise") for r in self.spawner_roads(3)], [1.25] * 3)
        self.assertEqual([r.get("waveRise") for r in self.spawner_roads(2)], [None] * 3)
        self.assertEqual(build_content.LEVELS[2]["enemy_mix"], [80, 20])
        self.assertEqual((build_content.LEVELS[2]["density"], build_content.LEVELS[2]["seed"]), (1.5, 77))
        self.assertEqual(build_content.LEVELS[2]["wave"], 12)
        # An area's levels 1 to 9 have an egg price each, and 2 to 9 an upgrade price.
        self.assertGreaterEqual(len(build_content.CREATURE_ROWS), 9)
        self.assertEqual((len(build_content.EGG_PRICES), len(build_content.UPGRADE_PRICES)), (9, 8))

    def test_a_new_land_is_one_row(self):
        import json
        with open(os.path.join(self.content, "lands.csv"), "a") as f:
            f.write("moon, 0.7 0.7 0.75, 0.5 0.5 0.55, 0.6 0.6 0.6, 0.4 0.4 0.45, 0.9 0.9 1.0, rock crystal\n")
        self.edit("levels.csv", "Old Mill,", "Old Mill, Id, 70 29 1, 2, 5, 11, , 18, 50, moon, 1, 1003")
        self.assertIsNone(self.build())
        out = os.path.join(self.scratch, "assets")
        with open(os.path.join(out, "Tables", "Scenery.json")) as f:
            moon = next(land for land in json.load(f)["lands"] if land["name"] == "moon")
        self.assertEqual((moon["ground"], moon["props"]), ([0.7, 0.7, 0.75, 1], ["rock", "crystal"]))
        with open(os.path.join(out, "Prefabs", "Levels", "Level 3.json")) as f:
            scenery = json.load(f)["object"]["children"][-1]["components"][0]
        self.assertEqual((scenery["type"], scenery["land"], scenery["seed"]), ("Scenery", "moon", 1003))


if __name__ == "__main__":
    unittest.main()

"""Reads the tables a designer edits (content/*.csv) into plain rows for the content tool.

Each table is CSV: lines starting with # are comments, the first other line names the columns, and
each line after it is one row. Cells may be padded with spaces so that columns line up. A mistake is
a DataError naming the file, the row (its line, as a text editor or a spreadsheet counts it) and the
column, so that whoever edits the table can go straight there."""

import csv
import os


class DataError(Exception):
    def __init__(self, file, line, column, message):
        where = file
        if line is not None:
            where += f": row {line}"
        if column is not None:
            where += f", column {column}"
        super().__init__(f"{where}: {message}")
        self.file, self.line, self.column = file, line, column


class Row(dict):
    """A row's values by column, with the line it stands on."""

    def __init__(self, table, line, values):
        super().__init__(values)
        self.table, self.line = table, line

    def error(self, column, message):
        return DataError(self.table, self.line, column, message)


# ---- cell readers: each takes the cell's text and returns its value or raises ValueError -------------

def whole(low, high=None):
    def read(cell):
        try:
            value = int(cell)
        except ValueError:
            raise ValueError(f"expected a whole number, not {cell!r}") from None
        if value < low or (high is not None and value > high):
            raise ValueError(f"is {low} to {high}, not {value}" if high is not None else
                             f"is at least {low}, not {value}")
        return value
    return read


def number(low, high):
    def read(cell):
        try:
            value = float(cell)
        except ValueError:
            raise ValueError(f"expected a number, not {cell!r}") from None
        if not low <= value <= high:
            raise ValueError(f"is {low:g} to {high:g}, not {cell}")
        return value
    return read


def text(cell):
    if not cell:
        raise ValueError("is empty")
    return cell


def choice(*options):
    def read(cell):
        if cell not in options:
            raise ValueError(f"is one of {', '.join(options)}, not {cell!r}")
        return cell
    return read


def percents(cell):
    """A list of percentages written with spaces between them (`70 29 1`)."""
    if not cell:
        raise ValueError("is empty")
    values = [whole(0, 100)(v) for v in cell.split()]
    if sum(values) != 100:
        raise ValueError(f"sums to {sum(values)}, not 100")
    return values


def colour(cell):
    """A colour written as its red, green and blue from 0 to 1 with spaces between them (`0.42 0.68 0.32`)."""
    values = cell.split()
    if len(values) != 3:
        raise ValueError(f"is red green blue, three numbers from 0 to 1, not {cell!r}")
    return tuple(number(0, 1)(v) for v in values) + (1,)


def names_of(*options):
    """A list of names written with spaces between them (`tree tree flower bush`), each one of `options`."""
    def read(cell):
        names = cell.split()
        if not names:
            raise ValueError("is empty")
        for n in names:
            if n not in options:
                raise ValueError(f"names {n!r}, which is none of {', '.join(options)}")
        return names
    return read


def blank_or(read):
    def read_or_none(cell):
        return None if cell == "" else read(cell)
    return read_or_none


# ---- tables --------------------------------------------------------------------------------------

def read_table(folder, name, columns):
    """The rows of folder/name, each cell read by its column's reader in `columns`."""
    table = f"{os.path.basename(os.path.normpath(folder))}/{name}"
    path = os.path.join(folder, name)
    try:
        with open(path, newline="", encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise DataError(table, None, None, f"cannot be read ({e.strerror})") from None
    except UnicodeDecodeError:
        raise DataError(table, None, None, "is not UTF-8 text") from None
    header, rows = None, []
    for line_number, line in enumerate(lines, 1):
        try:
            cells = [c.strip() for c in next(csv.reader([line], skipinitialspace=True), [])]
        except csv.Error as e:
            raise DataError(table, line_number, None, f"is not a CSV row ({e})") from None
        # A spreadsheet saves a comment as a quoted cell and pads a row with empty cells.
        if not any(cells) or cells[0].startswith("#"):
            continue
        while cells[-1] == "" and (header is None or len(cells) > len(header)):
            cells.pop()
        if header is None:
            header = cells
            for column in header:
                if column not in columns:
                    raise DataError(table, line_number, column, f"names no column of the table (its columns: "
                                                            f"{', '.join(columns)})")
            if len(set(header)) != len(header):
                twice = next(c for c in header if header.count(c) > 1)
                raise DataError(table, line_number, twice, "is named twice")
            for column in columns:
                if column not in header:
                    raise DataError(table, line_number, column, "is missing")
            continue
        if len(cells) != len(header):
            raise DataError(table, line_number, None, f"has {len(cells)} cells, the header {len(header)}")
        values = {}
        for column, cell in zip(header, cells):
            try:
                values[column] = columns[column](cell)
            except ValueError as e:
                raise DataError(table, line_number, column, str(e)) from None
        rows.append(Row(table, line_number, values))
    if header is None:
        raise DataError(table, None, None, "has no header row")
    if not rows:
        raise DataError(table, None, None, "has no rows")
    return rows


# The most money a price or a reward may be: the game's money is a 32-bit integer.
MAX_PRICE = 1_000_000_000
# The top level of an area: levels 1 to 9 need an egg price and 2 to 9 an upgrade price.
AREA_TOP_LEVEL = 9
LEVEL_KINDS = ("Id", "Bonus", "Name")
# The most creature levels a wave's mix may climb from its first enemy to its last: three is
# already another level's mix, which the level's enemy_mix should say.
MAX_WAVE_RISE = 3


def read_creatures(folder, shapes):
    rows = read_table(folder, "creatures.csv", {
        "level": whole(1), "shape": choice(*shapes), "health": whole(1, 2**31 - 1),
        "damage": whole(1, 2**31 - 1), "reward": whole(0, MAX_PRICE),
        "egg_price": blank_or(whole(1, MAX_PRICE)), "upgrade_price": blank_or(whole(1, MAX_PRICE)),
    })
    for i, row in enumerate(rows, 1):
        if row["level"] != i:
            raise row.error("level", f"the rows go 1, 2, 3 ... in order, so this one is {i}, not {row['level']}")
        if i == 1 and row["upgrade_price"] is not None:
            raise row.error("upgrade_price", "is blank for level 1: an area starts there")
        needs_egg, needs_upgrade = i <= AREA_TOP_LEVEL, 2 <= i <= AREA_TOP_LEVEL
        if needs_egg and row["egg_price"] is None:
            raise row.error("egg_price", f"is needed: an area goes up to level {AREA_TOP_LEVEL}")
        if needs_upgrade and row["upgrade_price"] is None:
            raise row.error("upgrade_price", f"is needed: an area goes up to level {AREA_TOP_LEVEL}")
        if not needs_egg and row["egg_price"] is not None:
            raise row.error("egg_price", f"is blank above level {AREA_TOP_LEVEL}: no area reaches it")
        if not needs_upgrade and i > 1 and row["upgrade_price"] is not None:
            raise row.error("upgrade_price", f"is blank above level {AREA_TOP_LEVEL}: no area reaches it")
    return rows


def read_areas(folder):
    rows = read_table(folder, "areas.csv", {"area": whole(3, 8), "price": whole(1, MAX_PRICE)})
    for i, row in enumerate(rows, 3):
        if row["area"] != i:
            raise row.error("area", f"the rows go 3, 4, 5 ... in order, so this one is {i}, not {row['area']}")
    if len(rows) != 6:
        raise DataError(rows[0].table, None, None, f"prices areas 3 to 8, six rows, not {len(rows)}")
    return [row["price"] for row in rows]


def read_settings(folder):
    readers = {"start_money": whole(0, MAX_PRICE)}
    rows = read_table(folder, "settings.csv", {"name": choice(*readers), "value": text})
    values = {}
    for row in rows:
        if row["name"] in values:
            raise row.error("name", f"{row['name']} is set twice")
        try:
            values[row["name"]] = readers[row["name"]](row["value"])
        except ValueError as e:
            raise row.error("value", f"{row['name']} {e}") from None
    for name in readers:
        if name not in values:
            raise DataError(rows[0].table, None, None, f"sets no {name}")
    return values


def read_levels(folder, creatures, lands):
    rows = read_table(folder, "levels.csv", {
        "name": text, "kind": choice(*LEVEL_KINDS), "enemy_mix": percents,
        # Faster than 2 s a road's enemies pile up behind a fight that cannot finish.
        "spawn_min": whole(2, 60), "spawn_max": whole(2, 60), "wave": blank_or(whole(1, 1000)),
        "wave_rise": blank_or(number(0, MAX_WAVE_RISE)),
        "road_end": number(6, 40), "prize_per_number": whole(0, 100_000), "land": choice(*lands),
        # The game reads the scenery's seed as a 32-bit whole number.
        "density": number(0.25, 4), "seed": whole(0, 2**31 - 1),
    })
    seen = {}
    for row in rows:
        if row["name"] in seen:
            raise row.error("name", f"{row['name']!r} is the name of the level in row {seen[row['name']]} too")
        seen[row["name"]] = row.line
        if row["spawn_max"] < row["spawn_min"]:
            raise row.error("spawn_max", f"is at least spawn_min ({row['spawn_min']}), not {row['spawn_max']}")
        if len(row["enemy_mix"]) > creatures:
            raise row.error("enemy_mix", f"names {len(row['enemy_mix'])} levels, and there are {creatures} "
                                         "creatures (creatures.csv)")
        rise = row["wave_rise"]
        if rise and row["wave"] is None:
            raise row.error("wave_rise", "needs a wave: a road with no end has no last enemy to rise to")
        if rise and row["wave"] == 1:
            raise row.error("wave_rise", "needs a wave of 2 or more: a wave of one has nothing to rise over")
    return rows


def read_lands(folder, props):
    """The kinds of land by name: each its colours (ground, road, leaf, rock, flower) and the props
    standing beside its roads, each one of `props`."""
    rows = read_table(folder, "lands.csv", {
        "land": text, "ground": colour, "road": colour, "leaf": colour, "rock": colour, "flower": colour,
        "props": names_of(*props),
    })
    lands = {}
    for row in rows:
        if row["land"] in lands:
            raise row.error("land", f"{row['land']!r} is the land of row {lands[row['land']].line} too")
        lands[row["land"]] = row
    return lands

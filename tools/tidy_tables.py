#!/usr/bin/env python3
"""Lines up the columns of the designer's tables (content/*.csv) after an edit, as a spreadsheet
saves them without the padding: comments stay, each cell is followed by its comma and padded to its
column's widest cell. The values do not change.

    python3 tools/tidy_tables.py              # every table under content/
    python3 tools/tidy_tables.py FILE.csv ...  # only these"""

import csv
import glob
import io
import os
import sys

CONTENT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content")


def quoted(cell):
    if any(c in cell for c in ',"') or cell != cell.strip():
        out = io.StringIO()
        csv.writer(out, lineterminator="").writerow([cell])
        return out.getvalue()
    return cell


def tidy(text):
    lines = text.splitlines()
    rows = {i: [quoted(c.strip()) for c in next(csv.reader([line], skipinitialspace=True))]
            for i, line in enumerate(lines) if line.strip() and not line.lstrip().startswith("#")}
    widths = {}
    for cells in rows.values():
        for k, cell in enumerate(cells):
            widths[k] = max(widths.get(k, 0), len(cell) + 1)
    out = []
    for i, line in enumerate(lines):
        if i not in rows:
            out.append(line)
            continue
        cells = rows[i]
        padded = [(c + ",").ljust(widths[k]) for k, c in enumerate(cells[:-1])] + cells[-1:]
        out.append(" ".join(padded).rstrip())
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    for path in sys.argv[1:] or sorted(glob.glob(os.path.join(CONTENT, "*.csv"))):
        with open(path, newline="", encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", newline="", encoding="utf-8") as f:
            f.write(tidy(text))

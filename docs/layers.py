#!/usr/bin/env python3
"""Draws docs/layers.svg, the picture of the layers and their rooms in docs/architecture.md.

The table below is the picture: each band is a layer, its rooms from left to right bottom up, as
tests/layers orders them. A band includes only the bands under it (render sees the engine alone),
and a room only the rooms to its left in its own band; tests/layers/rooms.txt says exactly which.
Change the table when a room comes or goes and run `python3 docs/layers.py` from the repository
root. Only the standard library."""

import os
from xml.sax.saxutils import escape

# (band, folder, rooms bottom up, (first column, columns spanned), row from the bottom)
BANDS = [
    ("engine", "src/engine", ["core", "scene", "ui", "time", "physics", "content", "prefs", "world"], (0, 8), 0),
    ("framework", "src/framework", ["base", "services", "core"], (0, 6), 1),
    ("render", "src/render", [], (6, 2), 1),
    ("game", "src/game", ["records", "screen", "sounds", "hud", "match", "tutorial", "board", "looks"], (0, 6), 2),
    ("session", "src/app/session", [], (0, 8), 3),
    ("headless", "src/app/headless", [], (0, 3), 4),
    ("desktop", "src/app/desktop", [], (3, 3), 4),
    ("web", "src/app/web", [], (6, 2), 4),
]
# render spans the framework's and the game's rows: neither includes it, and it includes neither.
TALL = {"render": 2}
# What a band without rooms holds, in a line or two.
ABOUT = {
    "render": ["OpenGL ES 2 / WebGL 1:", "lit shapes, canvas UI, text"],
    "session": ["what the three front ends share: the runner (booting content, scripts, frames,",
                "snapshots, traces), the pointer router, the screen fit, the clip synth"],
    "headless": ["the runner's program,", "the auto-player"],
    "desktop": ["the SDL2 window, GL, sound out,", "frame pacing, screenshots"],
    "web": ["the Emscripten page, WebGL,", "Web Audio, localStorage"],
}

COLUMN = 118
ROW = 96
MARGIN = 16
GAP = 8
TITLE = 22
ROOM_HEIGHT = 34
COLUMNS = 8
ROWS = 1 + max(b[4] + TALL.get(b[0], 1) - 1 for b in BANDS)
WIDTH = 2 * MARGIN + COLUMNS * COLUMN
HEIGHT = 2 * MARGIN + ROWS * ROW + 40

FILL = {"engine": "#dbe8f6", "framework": "#e4f1dc", "render": "#f6e6d3", "game": "#f8f1c8",
        "session": "#ece0f4", "headless": "#e6e6e6", "desktop": "#e6e6e6", "web": "#e6e6e6"}


def text(x, y, s, size=13, weight="normal", anchor="middle"):
    return (f'<text x="{x:.0f}" y="{y:.0f}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}">{escape(s)}</text>')


def band(name, folder, rooms, span, row):
    first, columns = span
    tall = TALL.get(name, 1)
    x = MARGIN + first * COLUMN + GAP / 2
    w = columns * COLUMN - GAP
    # Row 0 is at the bottom of the picture.
    top_row = row + tall - 1
    y = MARGIN + (ROWS - 1 - top_row) * ROW + GAP / 2
    h = tall * ROW - GAP
    out = [f'<rect x="{x:.0f}" y="{y:.0f}" width="{w:.0f}" height="{h:.0f}" rx="8" '
           f'fill="{FILL[name]}" stroke="#555"/>',
           text(x + 10, y + 18, f"{name}  ({folder})", 13, "bold", "start")]
    for i, line in enumerate(ABOUT.get(name, [])):
        out.append(text(x + w / 2, y + TITLE + 26 + 18 * i, line, 12))
    if rooms:
        inner = (w - 2 * GAP) / len(rooms)
        ry = y + TITLE + (h - TITLE - ROOM_HEIGHT) / 2
        for i, room in enumerate(rooms):
            rx = x + GAP + i * inner
            out.append(f'<rect x="{rx + 2:.0f}" y="{ry:.0f}" width="{inner - 4:.0f}" height="{ROOM_HEIGHT}" '
                       f'rx="5" fill="#fff" stroke="#888"/>')
            out.append(text(rx + inner / 2, ry + ROOM_HEIGHT / 2 + 5, room))
            if i:
                out.append(text(rx, ry + ROOM_HEIGHT / 2 + 5, "<", 12, "normal"))
    return out


def main():
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
             f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="DejaVu Sans, sans-serif">',
             f'<rect width="{WIDTH}" height="{HEIGHT}" fill="#fff"/>']
    for b in BANDS:
        parts += band(*b)
    note = "each band includes only the bands below it; in a band, a room only the rooms to its left"
    parts.append(text(WIDTH / 2, HEIGHT - MARGIN - 6, note, 12))
    parts.append("</svg>")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.svg")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()

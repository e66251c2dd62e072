#!/usr/bin/env python3
"""Copies the game's content for the page's data file: each JSON file without the whitespace
between its tokens (the content is written indented, three quarters of it spaces and line breaks),
every other file as it is, recordings (*.wav) left out. Nothing inside a token changes, not even a
number's spelling, so the game reads the very values the native build reads; each file is checked
for that before it is written.

Usage: pack_content.py SOURCE_DIR OUTPUT_DIR STAMP_FILE
"""

import json
import os
import shutil
import sys


def minify(text):
    """The JSON text with the whitespace outside its strings removed."""
    out = []
    in_string = escaped = False
    start = 0
    for i, c in enumerate(text):
        if in_string:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in " \t\r\n":
            out.append(text[start:i])
            start = i + 1
    out.append(text[start:])
    return "".join(out)


def same_values(a, b):
    # Kept as lists of pairs, so that order and repeated keys are compared too.
    load = lambda t: json.loads(t, object_pairs_hook=list, parse_float=str, parse_int=str)
    return load(a) == load(b)


def main():
    source, output, stamp = sys.argv[1:4]
    wanted = set()
    for root, _, files in os.walk(source):
        for name in files:
            if name.endswith(".wav"):
                continue
            relative = os.path.relpath(os.path.join(root, name), source)
            wanted.add(relative)
            target = os.path.join(output, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            path = os.path.join(root, name)
            if not name.endswith(".json"):
                shutil.copyfile(path, target)
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                packed = minify(text)
                same = same_values(text, packed)
            except ValueError as e:
                sys.exit(f"pack_content: {path} is not JSON: {e}")
            if not same:
                sys.exit(f"pack_content: {path} reads differently without its whitespace")
            if os.path.exists(target):
                with open(target, encoding="utf-8") as f:
                    if f.read() == packed:
                        continue
            with open(target, "w", encoding="utf-8", newline="") as f:
                f.write(packed)
    # A file taken out of the content leaves the page's data too.
    for root, dirs, files in os.walk(output, topdown=False):
        for name in files:
            if os.path.relpath(os.path.join(root, name), output) not in wanted:
                os.remove(os.path.join(root, name))
        for name in dirs:
            if not os.listdir(os.path.join(root, name)):
                os.rmdir(os.path.join(root, name))
    with open(stamp, "w") as f:
        f.write(f"{len(wanted)} files\n")


if __name__ == "__main__":
    main()

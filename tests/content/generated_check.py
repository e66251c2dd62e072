#!/usr/bin/env python3
"""The committed content is what the designer's tables make: regenerates it into a temporary folder
and fails naming each file that differs, is missing from the tree or is no longer made.

Usage: generated_check.py REPOSITORY_ROOT"""

import filecmp
import os
import subprocess
import sys
import tempfile

# Files of the content root that no tool writes.
KEPT_BY_HAND = {"Global Settings.json", "UI Settings.json"}


def files(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main(repository):
    committed = os.path.join(repository, "assets")
    with tempfile.TemporaryDirectory() as scratch:
        made = os.path.join(scratch, "assets")
        # From a folder of its own: the tool finds its tables from where it lies, not where it is run.
        run = subprocess.run([sys.executable, os.path.join(os.path.abspath(repository), "tools", "build_content.py"),
                              "--out", made], capture_output=True, text=True, cwd=scratch)
        if run.returncode != 0:
            print(run.stdout + run.stderr, end="")
            print("the content tool failed")
            return 1
        ours, theirs = files(made), files(committed) - KEPT_BY_HAND
        problems = [f"assets/{f}: differs from what the tables make" for f in sorted(ours & theirs)
                    if not filecmp.cmp(os.path.join(made, f), os.path.join(committed, f), shallow=False)]
        problems += [f"assets/{f}: is made by the tables but not in the tree" for f in sorted(ours - theirs)]
        problems += [f"assets/{f}: is in the tree but no longer made" for f in sorted(theirs - ours)]
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} file(s) out of date: run python3 tools/build_content.py and commit assets/")
        return 1
    print(f"assets/: all {len(ours)} generated files are what the tables make")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.getcwd()))

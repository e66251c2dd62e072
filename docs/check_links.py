#!/usr/bin/env python3
"""Checks every relative link and picture of the README and of docs/*.md: the file must exist and
a #fragment must name a heading of it (GitHub's way of making anchors). Prints each broken one as
FILE:LINE: LINK and exits 1 when there is one. Run from the repository root:
    python3 docs/check_links.py"""

import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def anchors(path):
    found, seen = set(), {}
    fenced = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            m = None if fenced else HEADING.match(line)
            if not m:
                continue
            slug = m.group(2).strip().lower()
            slug = re.sub(r"[^\w\- ]", "", slug).replace(" ", "-")
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def main():
    files = ["README.md"] + sorted(glob.glob("docs/*.md"))
    bad = 0
    for md in files:
        fenced = False
        with open(md, encoding="utf-8") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            if fenced:
                continue
            # Code spans are not links.
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                if re.match(r"^[a-z]+:", target):
                    continue  # http:, https:, mailto:
                path, _, fragment = target.partition("#")
                full = os.path.normpath(os.path.join(os.path.dirname(md), path)) if path else md
                if not os.path.exists(full):
                    print(f"{md}:{number}: {target}: no such file")
                    bad += 1
                elif fragment and full.endswith(".md") and fragment not in anchors(full):
                    print(f"{md}:{number}: {target}: no heading #{fragment} in {full}")
                    bad += 1
    print(f"{len(files)} files checked, {bad} broken links")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

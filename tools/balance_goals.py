#!/usr/bin/env python3
"""The campaign's goals for each kind of player, checked on the sittings scripts/balance played.

Reads the balance data (build/balance/data.json: per profile, the campaign's length, the level
titles and every sitting's levels from `mergemarch-headless --bot --report --report-matches`) and
prints each goal a profile misses, naming the profile, the level and the bound:

    casual: level 15: first-try wins 30 % (6 of 20), below 35 %

Exit status: 0 when every profile checked meets its goals, 1 when one misses a goal, 2 when the
data cannot be read. The goals are for 20 sittings; with fewer, the shares get a tolerance
(SLACK * (1/sqrt(sittings) - 1/sqrt(20)): 9 points for 10 sittings, 22 for 5) and the levels are
pooled a few at a time, so that a test on a handful of fixed seeds is not noise.
"""

import argparse
import json
import math
import sys

# The goals. Shares are 0..1, lengths game seconds.
SHARP_FIRST_LEVEL = 1.0  # first-try wins at level 1
SHARP_LAST = (0.60, 0.75)  # first-try wins over the last LAST_LEVELS levels
LAST_LEVELS = 4
STEEPEST_DROP = 0.20  # first-try wins, from one level (or pool) to the next
CASUAL_FINISHED = 0.75  # of the sittings (15 of 20)
CASUAL_LOWEST = 0.35  # first-try wins of any level
LONGEST_MATCH = 150
SHORTEST_MATCH = 30  # after level 1
INVEST_BY = 4  # the level by which a sitting has its first upgrade and its fourth area
GOAL_SITTINGS = 20  # the goals are for this many sittings a profile
SLACK = 1.0
POOL_PLAYS = 16  # levels are pooled until a pool holds this many plays a level...
POOL_MOST = 4  # ...pooling at most this many levels

PROFILE_GOALS = {"sharp": "sharp", "casual": "casual"}  # the profiles with goals of their own


def slack(sittings):
    if sittings <= 0:
        return 1.0
    return max(0.0, SLACK * (1 / math.sqrt(sittings) - 1 / math.sqrt(GOAL_SITTINGS)))


def pool_size(sittings):
    if sittings <= 0:
        return 1
    return max(1, min(POOL_MOST, math.ceil(POOL_PLAYS / sittings)))


def pct(share):
    return f"{100 * share:.0f} %"


class Levels:
    """One profile's sittings, summed per level."""

    def __init__(self, profile):
        self.count = int(profile["levels"])
        self.sittings = profile["sittings"]
        self.n = len(self.sittings)
        self.reached = [0] * (self.count + 1)
        self.first_try = [0] * (self.count + 1)
        self.matches = [[] for _ in range(self.count + 1)]  # per level: (seconds, sitting index)
        self.money = [[] for _ in range(self.count + 1)]
        for index, sitting in enumerate(self.sittings):
            for play in sitting["levels"]:
                level = int(play["level"])
                if not 1 <= level <= self.count:
                    continue
                self.reached[level] += 1
                self.first_try[level] += 1 if play["won"] and play["attempts"] == 1 else 0
                self.money[level].append(float(play["moneyStart"]))
                lengths = play.get("matches")
                if lengths is None:  # a report without the list: each attempt taken as the mean
                    attempts = max(int(play["attempts"]), 1)
                    lengths = [float(play["matchSeconds"]) / attempts] * int(play["attempts"])
                self.matches[level].extend((float(s), index) for s in lengths)

    def pools(self):
        """Levels pooled for few sittings: [(first, last)], both included."""
        size = pool_size(self.n)
        return [(first, min(first + size - 1, self.count)) for first in range(1, self.count + 1, size)]

    def share(self, first, last):
        """First-try wins over the plays of those levels; None when nobody reached them."""
        plays = sum(self.reached[first:last + 1])
        wins = sum(self.first_try[first:last + 1])
        return (wins / plays, wins, plays) if plays else None


def name(first, last):
    return f"level {first}" if first == last else f"levels {first}-{last}"


def falls(levels, tolerance):
    """The drops of first-try wins of more than the steepest allowed, pool to pool."""
    out = []
    before = None
    for first, last in levels.pools():
        now = levels.share(first, last)
        if now is None:
            continue
        if before is not None and before[1][0] - now[0] > STEEPEST_DROP + tolerance:
            out.append(f"{name(first, last)}: first-try wins fall from {pct(before[1][0])} at "
                       f"{name(*before[0])} to {pct(now[0])}, more than {pct(STEEPEST_DROP)} points")
        before = ((first, last), now)
    return out


def sharp_goals(levels):
    out = []
    tolerance = slack(levels.n)
    first = levels.share(1, 1)
    if first and first[0] < SHARP_FIRST_LEVEL - tolerance:
        out.append(f"level 1: first-try wins {pct(first[0])} ({first[1]} of {first[2]}), "
                   f"below {pct(SHARP_FIRST_LEVEL)}")
    start = max(1, levels.count - LAST_LEVELS + 1)
    last = levels.share(start, levels.count)
    low, high = SHARP_LAST
    if last is None:
        out.append(f"{name(start, levels.count)}: not reached")
    elif not low - tolerance <= last[0] <= high + tolerance:
        out.append(f"{name(start, levels.count)}: first-try wins {pct(last[0])} ({last[1]} of {last[2]}), "
                   f"outside {pct(low)} to {pct(high)}")
    return out + falls(levels, tolerance)


def casual_goals(levels):
    out = []
    tolerance = slack(levels.n)
    finished = sum(1 for s in levels.sittings if not s.get("stopped"))
    if levels.n and finished / levels.n < CASUAL_FINISHED - tolerance:
        out.append(f"the campaign: finished in {finished} of {levels.n} sittings, "
                   f"fewer than {pct(CASUAL_FINISHED)}")
    for first, last in levels.pools():
        share = levels.share(first, last)
        if share and share[0] < CASUAL_LOWEST - tolerance:
            out.append(f"{name(first, last)}: first-try wins {pct(share[0])} ({share[1]} of {share[2]}), "
                       f"below {pct(CASUAL_LOWEST)}")
    return out + falls(levels, tolerance)


def trend(points):
    """The least-squares slope of (x, y) points; None for fewer than two x."""
    if len({x for x, _ in points}) < 2:
        return None
    mx = sum(x for x, _ in points) / len(points)
    my = sum(y for _, y in points) / len(points)
    return sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)


def every_profile_goals(levels, strays=0.0):
    out = []
    # strays: the share of the profile's matches (after level 1 for the short ones) that may fall
    # outside the lengths' bounds before the levels that have them are named; 0, the goal: none.
    after_first = [s for level in range(2, levels.count + 1) for s, _ in levels.matches[level]]
    overs = sum(1 for level in range(1, levels.count + 1) for s, _ in levels.matches[level] if s > LONGEST_MATCH)
    unders = sum(1 for s in after_first if s < SHORTEST_MATCH)
    every = sum(len(levels.matches[level]) for level in range(1, levels.count + 1))
    long_ok = overs <= math.floor(strays * every)
    short_ok = unders <= math.floor(strays * len(after_first))
    for level in range(1, levels.count + 1):
        lengths = levels.matches[level]
        if not lengths:
            continue
        longest = max(s for s, _ in lengths)
        if longest > LONGEST_MATCH and not long_ok:
            over = sum(1 for s, _ in lengths if s > LONGEST_MATCH)
            out.append(f"level {level}: a match of {longest:.1f} s ({over} of {len(lengths)} over "
                       f"{LONGEST_MATCH} s), longer than {LONGEST_MATCH} s")
        shortest = min(s for s, _ in lengths)
        # A level lost at once (the run stopped in its first seconds) is a short match too.
        if level > 1 and shortest < SHORTEST_MATCH and not short_ok:
            under = sum(1 for s, _ in lengths if s < SHORTEST_MATCH)
            out.append(f"level {level}: a match of {shortest:.1f} s ({under} of {len(lengths)} under "
                       f"{SHORTEST_MATCH} s), shorter than {SHORTEST_MATCH} s")
    # Money at a level's start: its mean per level (the first level's gift apart) on a rising line.
    means = [(level, sum(m) / len(m)) for level in range(2, levels.count + 1) if (m := levels.money[level])]
    slope = trend(means)
    if slope is not None and slope <= 0:
        out.append(f"levels {means[0][0]}-{means[-1][0]}: money at the start falls on the trend "
                   f"({slope:+.1f} a level, from {means[0][1]:.0f} to {means[-1][1]:.0f})")
    late = []
    for index, sitting in enumerate(levels.sittings):
        upgrades = areas = 0
        by = None
        for play in sitting["levels"]:
            upgrades += int(play["upgrades"])
            areas += int(play["areasBought"])
            # Two areas start owned: the fourth is the second bought.
            if upgrades >= 1 and areas >= 2:
                by = int(play["level"])
                break
        if by is None or by > INVEST_BY:
            late.append(index)
    allowed = math.floor(slack(levels.n) * levels.n)
    if len(late) > allowed:
        out.append(f"levels 1-{INVEST_BY}: {len(late)} of {levels.n} sittings lack the first upgrade or "
                   f"the fourth area by level {INVEST_BY}")
    return out


def check(data, profiles=None, strays=0.0):
    """Every goal missed, as 'profile: where: what' lines. strays: the share of a profile's matches
    that may be shorter or longer than the bounds (every_profile_goals)."""
    out = []
    for profile in profiles or list(data["profiles"]):
        if profile not in data["profiles"]:
            out.append(f"{profile}: not played")
            continue
        levels = Levels(data["profiles"][profile])
        if levels.n == 0 or levels.count == 0:
            out.append(f"{profile}: no sitting played")
            continue
        goals = every_profile_goals(levels, strays)
        if PROFILE_GOALS.get(profile) == "sharp":
            goals = sharp_goals(levels) + goals
        elif PROFILE_GOALS.get(profile) == "casual":
            goals = casual_goals(levels) + goals
        out.extend(f"{profile}: {g}" for g in goals)
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("data", help="the balance data, JSON (build/balance/data.json)")
    parser.add_argument("--profiles", help="comma-separated profiles to check (default: all in the data)")
    parser.add_argument("--strays", type=float, default=0.0,
                        help="share of a profile's matches allowed outside 30-150 s (0: none, the goal)")
    args = parser.parse_args(argv)
    try:
        with open(args.data, encoding="utf-8") as f:
            data = json.load(f)
        profiles = args.profiles.split(",") if args.profiles else None
        problems = check(data, profiles, args.strays)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"cannot read {args.data}: {e!r}", file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    checked = profiles or list(data["profiles"])
    print(f"{', '.join(checked)}: " + ("every goal met" if not problems else f"{len(problems)} goals missed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

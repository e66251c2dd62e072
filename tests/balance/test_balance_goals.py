"""The goals' checker (tools/balance_goals.py) on small made-up campaigns: a balanced one passes,
and each goal missed is named with its profile, level and bound."""

import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import balance_goals  # noqa: E402

LEVELS = 8


def sitting(first_try, seconds=60.0, money=None, invest=(1, 1), stop_at=None):
    """One sitting: first_try[i] says whether level i+1 was won at once (else at the second try)."""
    levels = []
    for i, once in enumerate(first_try):
        level = i + 1
        attempts = 1 if once else 2
        won = not (stop_at == level)
        levels.append({"level": level, "attempts": attempts if won else 10, "won": won,
                       "moneyStart": money[i] if money else 100 + 50 * level, "moneyEnd": 0,
                       "matchSeconds": seconds * attempts,
                       "matches": [seconds] * (attempts if won else 10),
                       "upgrades": 1 if level == invest[0] else 0,
                       "areasBought": 2 if level == invest[1] else 0})
        if not won:
            break
    return {"seed": 1, "levels": levels, "stopped": f"level {stop_at} lost 10 times" if stop_at else ""}


def profile(rates, n=20, **kw):
    """n sittings whose first-try wins per level are the given shares."""
    sittings = []
    for k in range(n):
        sittings.append(sitting([k < round(r * n) for r in rates], **kw))
    return {"levels": LEVELS, "titles": [f"Level {i + 1}" for i in range(LEVELS)], "sittings": sittings}


SHARP = [1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65]
CASUAL = [1.0, 0.9, 0.8, 0.75, 0.7, 0.6, 0.55, 0.5]


def campaign(**profiles):
    data = {"profiles": {"sharp": profile(SHARP), "casual": profile(CASUAL), "hoarder": profile(SHARP)}}
    data["profiles"].update(profiles)
    return data


class GoalsTest(unittest.TestCase):
    def problems(self, data, profiles=None):
        return balance_goals.check(data, profiles)

    def test_a_balanced_campaign_meets_every_goal(self):
        self.assertEqual(self.problems(campaign()), [])

    def test_each_goal_missed_names_profile_level_and_bound(self):
        easy_end = profile([1.0] * LEVELS)
        hard_end = profile(SHARP[:-4] + [0.4] * 4)
        cliff = profile([1.0, 1.0, 1.0, 0.95, 0.7, 0.7, 0.65, 0.65])
        lost_first = profile([0.5] + SHARP[1:])
        casual_low = profile(CASUAL[:-1] + [0.3])
        casual_cliff = profile([1.0, 0.9, 0.9, 0.9, 0.6, 0.6, 0.55, 0.5])
        long_match = profile(SHARP)
        long_match["sittings"][3]["levels"][5]["matches"] = [151.0]
        short_match = profile(SHARP)
        short_match["sittings"][0]["levels"][2]["matches"] = [60.0, 29.5]
        short_first = profile(SHARP)
        short_first["sittings"][0]["levels"][0]["matches"] = [20.0]  # level 1 may be short
        poorer = profile(SHARP, money=[310, 400, 380, 360, 340, 320, 300, 280])
        late = profile(SHARP, invest=(5, 1))
        unfinished = profile(CASUAL)
        for s in unfinished["sittings"][:6]:
            s["levels"] = s["levels"][:5]
            s["levels"][-1].update(won=False, attempts=10)
            s["stopped"] = "level 5 lost 10 times"
        cases = [
            ("sharp", easy_end, "sharp: levels 5-8: first-try wins 100 % (80 of 80), outside 60 % to 75 %"),
            ("sharp", hard_end, "sharp: levels 5-8: first-try wins 40 % (32 of 80), outside 60 % to 75 %"),
            ("sharp", cliff, "sharp: level 5: first-try wins fall from 95 % at level 4 to 70 %, more than 20 % points"),
            ("sharp", lost_first, "sharp: level 1: first-try wins 50 % (10 of 20), below 100 %"),
            ("casual", casual_low, "casual: level 8: first-try wins 30 % (6 of 20), below 35 %"),
            ("casual", casual_cliff, "casual: level 5: first-try wins fall from 90 % at level 4 to 60 %, more than 20 % points"),
            ("casual", unfinished, "casual: the campaign: finished in 14 of 20 sittings, fewer than 75 %"),
            ("hoarder", long_match, "hoarder: level 6: a match of 151.0 s (1 of 25 over 150 s), longer than 150 s"),
            ("sharp", short_match, "sharp: level 3: a match of 29.5 s (1 of 23 under 30 s), shorter than 30 s"),
            ("hoarder", poorer, "hoarder: levels 2-8: money at the start falls on the trend (-20.0 a level, from 400 to 280)"),
            ("casual", late, "casual: levels 1-4: 20 of 20 sittings lack the first upgrade or the fourth area by level 4"),
        ]
        for who, played, expected in cases:
            with self.subTest(expected):
                found = self.problems(campaign(**{who: played}))
                self.assertIn(expected, found)
                self.assertTrue(all(line.startswith(who + ": ") for line in found), found)
        self.assertEqual(self.problems(campaign(sharp=short_first)), [])

    def test_few_sittings_get_a_tolerance_and_pooled_levels(self):
        # Five sittings: one first-try loss of level 1 and a 30-point step are noise, not a miss.
        few = campaign(sharp=profile([0.8, 1.0, 1.0, 0.8, 0.8, 0.6, 0.8, 0.6], n=5),
                       casual=profile([1.0, 0.8, 0.8, 0.6, 0.4, 0.6, 0.4, 0.4], n=5))
        self.assertEqual(balance_goals.pool_size(5), 4)
        self.assertEqual(self.problems(few, ["sharp", "casual"]), [])
        # A whole stretch lost is still named, by the pooled levels.
        hopeless = campaign(casual=profile([1.0, 0.8, 0.8, 0.6, 0.0, 0.2, 0.0, 0.0], n=5))
        self.assertIn("casual: levels 5-8: first-try wins 5 % (1 of 20), below 35 %",
                      self.problems(hopeless, ["casual"]))

    def test_a_few_stray_match_lengths_may_be_allowed(self):
        # Two short matches and one long: a share of 1.5 % of 171 matches after level 1 (191 in
        # all) lets two of each through; a third short one and the three are named, the long not.
        strays = profile(SHARP)
        strays["sittings"][0]["levels"][2]["matches"] = [60.0, 29.5]
        strays["sittings"][1]["levels"][3]["matches"] = [20.0, 60.0]
        strays["sittings"][2]["levels"][4]["matches"] = [151.0, 60.0]
        data = campaign(sharp=strays)
        self.assertEqual(len(self.problems(data, ["sharp"])), 3)
        self.assertEqual(balance_goals.check(data, ["sharp"], strays=0.015), [])
        strays["sittings"][3]["levels"][5]["matches"] = [25.0, 60.0]
        self.assertEqual(balance_goals.check(data, ["sharp"], strays=0.015),
                         ["sharp: level 3: a match of 29.5 s (1 of 23 under 30 s), shorter than 30 s",
                          "sharp: level 4: a match of 20.0 s (1 of 24 under 30 s), shorter than 30 s",
                          "sharp: level 6: a match of 25.0 s (1 of 26 under 30 s), shorter than 30 s"])

    def test_a_profile_not_played_is_named(self):
        data = campaign()
        del data["profiles"]["casual"]
        self.assertEqual(self.problems(data, ["sharp", "casual"]), ["casual: not played"])

    def test_the_command_line_exit_status(self):
        import json
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            good, bad = os.path.join(folder, "good.json"), os.path.join(folder, "bad.json")
            with open(good, "w") as f:
                json.dump(campaign(), f)
            broken = copy.deepcopy(campaign(casual=profile(CASUAL[:-1] + [0.3])))
            with open(bad, "w") as f:
                json.dump(broken, f)
            self.assertEqual(balance_goals.main([good]), 0)
            self.assertEqual(balance_goals.main([bad, "--profiles", "sharp"]), 0)
            self.assertEqual(balance_goals.main([bad]), 1)
            self.assertEqual(balance_goals.main([os.path.join(folder, "none.json")]), 2)


if __name__ == "__main__":
    unittest.main()

# The upgrade lesson is offered with money to spare (twice the cheapest upgrade) or, after a lost
# level, with money for one; a player who lets it be is offered it in three matches, then never
# again. Leaving upgrade mode without buying brings back the tap on UPGRADE.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref money $(Tables/UpgradeData.json#/datas/0/price)+$(Tables/UpgradeData.json#/datas/0/price)-26
include common/start_level.mm
frames 5
expect tutorial.captionShown == false
# Nothing sent: the level is lost; the retry pays half the prize, still short of twice the price,
# but after a loss money for one upgrade is enough.
until state == LevelFailed 60
frames 2
click "Retry Button"
frames 2
expect money < $(Tables/UpgradeData.json#/datas/0/price)+$(Tables/UpgradeData.json#/datas/0/price)
expect tutorial.caption == "TAP UPGRADE"
expect tutorial.captionShown == true
click "Upgrade Button"
frames 1
expect tutorial.caption == "UPGRADED AREAS SELL STRONGER EGGS"
click "Done Button"
frames 1
expect tutorial.caption == "TAP UPGRADE"
expect tutorial.captionShown == true
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect prefs.tutorialUpgradeShown == 1
expect prefs.tutorialUpgradeIndex == null
# The loss's allowance is for the match after it only.
click "Start Button"
frames 5
expect money < $(Tables/UpgradeData.json#/datas/0/price)+$(Tables/UpgradeData.json#/datas/0/price)
expect tutorial.captionShown == false
# The next match reads the money stored: now plenty.
pref money 5000
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect prefs.tutorialUpgradeShown == 1
click "Start Button"
frames 2
expect tutorial.captionShown == true
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect prefs.tutorialUpgradeShown == 2
click "Start Button"
frames 2
expect tutorial.captionShown == true
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect prefs.tutorialUpgradeShown == 3
expect prefs.tutorialUpgradeIndex == 1
click "Start Button"
frames 5
expect tutorial.captionShown == false
click "Upgrade Button"
frames 1
expect tutorial.captionShown == false

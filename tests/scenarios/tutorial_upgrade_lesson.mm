# Past the four lessons, with money for two upgrades and none bought yet: the upgrade lesson taps
# the UPGRADE button, then in upgrade mode says what an upgrade does and taps an area; the upgrade
# bought ends it for good.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref money $(Tables/UpgradeData.json#/datas/0/price)+$(Tables/UpgradeData.json#/datas/0/price)
include common/start_level.mm
frames 1
expect prefs.tutorialUpgradeIndex == null
expect tutorial.caption == "TAP UPGRADE"
expect tutorial.captionShown == true
expect tutorial.fingerShown == true
expect tutorial.tapping == true
# It holds nothing back: the enemies come and every button is there.
expect spawner.isGameOver == true
expect hud.upgradeButton == true
expect hud.exitButton == true
# Beside the UPGRADE button.
expect tutorial.finger.0 < 400
expect tutorial.finger.1 < 400
click "Upgrade Button"
frames 1
expect upgradeMode == true
expect tutorial.caption == "UPGRADED AREAS SELL STRONGER EGGS"
expect tutorial.captionShown == true
expect tutorial.fingerShown == true
# Below area 0, the cheapest to upgrade.
expect tutorial.finger.1 < 1000
tap area 0
expect areas.0.level == 2
expect prefs.tutorialUpgradeIndex == 1
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
click "Done Button"
frames 1
expect upgradeMode == false
expect tutorial.captionShown == false
# Done is done: back in upgrade mode, and in the next match, with money to spare, nothing shows.
pref money 5000
click "Upgrade Button"
frames 1
expect tutorial.captionShown == false
click "Done Button"
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
click "Start Button"
frames 5
expect tutorial.captionShown == false
expect prefs.tutorialUpgradeShown == null

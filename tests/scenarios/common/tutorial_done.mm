# A player past the tutorial: all four lessons and the upgrade lesson stored as done, so it guides
# nothing and hides no area.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1

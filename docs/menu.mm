# The main menu of a returning player: the level's title and the button that starts it.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
boot SampleScene
frames 30

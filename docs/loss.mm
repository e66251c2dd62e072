# A lost level: nothing sent down the roads, an enemy reaches the player's end, and the panel
# offers a retry.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
boot SampleScene
frames 1
click "Start Button"
until state == LevelFailed 60
frames 30

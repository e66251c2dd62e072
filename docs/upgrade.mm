# Upgrade mode on the whole board: eight areas, some already upgraded, each showing what its next
# level costs (gold where the money reaches it, grey where not) on the areas' upgrade blue, while
# the pieces hide and the clock stands still.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
pref activeAreas 8
pref buyAreasCount 6
pref state_0 3
pref state_1 2
pref state_5 9
pref money 400
boot SampleScene
frames 1
click "Start Button"
tap area 0
tap area 3
frames 10
click "Upgrade Button"
frames 5

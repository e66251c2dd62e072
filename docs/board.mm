# The board in play: areas bought, eggs of three levels after a few merges, one unit on its way.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
pref money 3000
boot SampleScene
frames 1
click "Start Button"
tap area 2
tap area 3
tap area 4
tap area 0
tap area 1
drag area 0 area 1
tap area 0
tap area 2
drag area 0 area 2
drag area 2 area 1
tap area 0
tap area 2
drag area 2 road 1
tap area 2
tap area 3
tap area 4
tap area 5
seconds 1.5

# A fight on the first level: three hatched units march and meet the enemies; the picture is taken
# while both sides trade blows.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
pref money 2000
boot SampleScene
frames 1
click "Start Button"
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 0
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
tap area 0
drag area 0 road 2
tap area 0
tap area 1
tap area 2
until roads.1.isFightCont == true 40
frames 20

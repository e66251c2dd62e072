# A won level: three units march down empty roads, take the enemy's flags, and the panel shows the
# prize.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad []
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
pref activeAreas 3
pref buyAreasCount 1
pref money 1000
boot SampleScene
frames 1
click "Start Button"
tap area 0
tap area 1
tap area 2
drag area 0 road 0
drag area 1 road 1
drag area 2 road 2
until state == LevelSuccess 40
frames 30

# Two level-1 eggs merge into one level-2 piece on the target's area.
pref money 1000
boot SampleScene
frames 1
tap area 0
tap area 1
drag area 0 area 1
frames 1
expect areas.0.piece == null
expect areas.0.buyText.shown == true
expect areas.1.piece.level == 2
expect areas.1.piece.health == $(Tables/ZorbitData.json#/datas/1/health)
expect areas.1.buyText.shown == false
expect prefs.tutorialMergeIndex == 1

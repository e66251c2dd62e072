# A drop on a road before the first merge goes back; after it the piece is deployed on the road.
pref money 1000
boot SampleScene
frames 1
tap area 0
drag area 0 road 1
frames 1
expect areas.0.piece.level == 1
expect roads.1.occupant == null
expect prefs.tutorialRoadIndex == null
pref tutorialMergeIndex 1
drag area 0 road 1
frames 1
expect areas.0.piece == null
expect areas.0.buyText.shown == true
expect roads.1.occupant.level == 1
expect prefs.tutorialRoadIndex == 1
# The occupied open slot shows white, the others blue.
expect roads.1.border.0 == 1
expect roads.0.border.0 < 0.3
expect roads.2.border.2 > 0.8

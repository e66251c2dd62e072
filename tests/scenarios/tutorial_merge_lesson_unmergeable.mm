# Progress stored by an earlier build: both eggs bought, area 0 upgraded, the merge lesson not done.
# Areas 0 and 1 give eggs of levels 2 and 1, which never merge, so the merge lesson is passed over
# and the road lesson takes any piece.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref state_0 2
boot SampleScene
frames 1
expect prefs.tutorialMergeIndex == 1
expect tutorial.caption == "DRAG THE EGG"
expect roads.0.tag == RoadArea
click "Start Button"
frames 1
tap area 0
expect areas.0.piece.level == 2
drag area 0 road 0
expect roads.0.occupant.level == 2
expect prefs.tutorialRoadIndex == 1

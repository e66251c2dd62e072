# Different levels do not merge, nor do two level-9 pieces: the dragged piece goes back.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref money 100000
pref state_1 2
pref state_2 9
pref state_3 9
pref activeAreas 4
pref buyAreasCount 2
boot SampleScene
frames 1
tap area 0
tap area 1
tap area 2
tap area 3
drag area 0 area 1
frames 1
expect areas.0.piece.level == 1
expect areas.1.piece.level == 2
expect areas.0.piece.height > 0.24
expect areas.0.piece.height < 0.26
drag area 2 area 3
frames 1
expect areas.2.piece.level == 9
expect areas.3.piece.level == 9

# A piece dropped on an empty owned area moves there and rests 0.25 above it.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref money 1000
pref activeAreas 3
pref buyAreasCount 1
boot SampleScene
frames 1
tap area 0
drag area 0 area 2
frames 1
expect areas.0.piece == null
expect areas.0.buyText.shown == true
expect areas.2.piece.level == 1
expect areas.2.buyText.shown == false
expect areas.2.piece.height > 0.24
expect areas.2.piece.height < 0.26

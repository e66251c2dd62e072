# A start with pieces stored (as a restart after board_saved_pieces): each is back on its area as
# a bought egg sits, its label hidden; the match that was under way is not kept, the game starts
# from its menu; the pieces brought back merge and go down a road as bought ones do.
include common/tutorial_done.mm
pref activeAreas 3
pref buyAreasCount 1
pref money 500
pref state_1 2
pref piece_0 0
pref piece_1 2
pref piece_2 1
boot SampleScene
frames 1
expect state == MainMenu
expect level.started == false
expect units.length == 0
expect money == 500
expect areas.0.piece == null
expect areas.0.buyText.shown == true
expect areas.1.piece.level == 2
expect areas.1.piece.group == 0
expect areas.1.piece.height < -0.09
expect areas.1.piece.height > -0.11
expect areas.1.buyText.shown == false
expect areas.1.level == 2
expect areas.1.createLevel == 1
expect areas.2.piece.level == 1
expect areas.3.piece == null
click "Start Button"
tap area 0
drag area 2 area 0
expect areas.0.piece.level == 2
expect prefs.piece_0 == 2
expect prefs.piece_2 == 0
drag area 0 area 1
expect areas.1.piece.level == 3
expect prefs.piece_1 == 3
drag area 1 road 0
expect prefs.piece_1 == 0
seconds 1
expect units.0.level == 3

# Stored pieces the game could not have left are mended on load, each with a log line, and stored
# so: a level outside 0..9 is clamped; a piece on an area not owned moves to the first free owned
# area, or goes when none is free.
include common/tutorial_done.mm
pref activeAreas 3
pref buyAreasCount 1
pref piece_0 12
pref piece_1 -4
pref piece_2 2
pref piece_5 3
pref piece_7 4
boot SampleScene
frames 1
expect areas.0.piece.level == 9
expect prefs.piece_0 == 9
expect areas.1.piece.level == 3
expect prefs.piece_1 == 3
expect areas.2.piece.level == 2
expect prefs.piece_2 == 2
expect prefs.piece_5 == 0
expect prefs.piece_7 == 0
expect areas.5.piece == null
expect areas.7.piece == null

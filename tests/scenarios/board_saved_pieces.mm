# Each piece on the board is stored under its area (its level, 0 for none) in the same step as the
# purchase, merge, move or road drop that changed it; a piece sent down a road is not the board's.
include common/tutorial_done.mm
pref activeAreas 3
pref buyAreasCount 1
pref money 1000
include common/start_level.mm
expect prefs.piece_0 == null
tap area 0
expect prefs.piece_0 == 1
tap area 1
drag area 0 area 1
expect prefs.piece_0 == 0
expect prefs.piece_1 == 2
tap area 0
drag area 0 area 2
expect prefs.piece_0 == 0
expect prefs.piece_2 == 1
tap area 0
expect prefs.piece_0 == 1
drag area 0 road 1
expect prefs.piece_0 == 0
expect prefs.piece_1 == 2
expect prefs.piece_2 == 1
expect prefs.money == 1000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)
# Upgrading an area leaves its piece and its key as they were.
click "Upgrade Button"
tap area 1
click "Done Button"
expect areas.1.level == 2
expect prefs.piece_1 == 2

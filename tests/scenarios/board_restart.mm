# A restart of the program rebuilds the board from what is stored: owned areas, levels, the offer.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref activeAreas 5
pref buyAreasCount 3
pref state_1 3
pref state_4 2
boot SampleScene
frames 1
expect areas.4.owned == true
expect areas.4.level == 2
expect areas.1.level == 3
expect areas.1.buyText.text == "LEVEL 3 $$(Tables/BuyData.json#/datas/2/price)"
expect areas.5.offered == true
expect areas.5.levelText.text == "BUY AREA $$(Tables/AreaData.json#/datas/3/price)"
expect areas.6.shown == false
expect areas.0.piece == null

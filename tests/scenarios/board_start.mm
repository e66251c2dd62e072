# The board of a player past the tutorial, nothing bought: two owned, empty areas; the third offered for its price; the rest hidden.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
boot SampleScene
frames 1
expect areas.length == 8
expect areas.0.shown == true
expect areas.0.owned == true
expect areas.0.piece == null
expect areas.1.owned == true
expect areas.1.piece == null
expect areas.0.level == 1
expect areas.0.buyText.text == "LEVEL 1 $$(Tables/BuyData.json#/datas/0/price)"
expect areas.0.buyText.shown == true
expect areas.0.upgradeLabel.text == "UPGRADE LEVEL 2 $$(Tables/UpgradeData.json#/datas/0/price)"
expect areas.0.upgradeLabel.shown == false
expect areas.2.shown == true
expect areas.2.owned == false
expect areas.2.offered == true
expect areas.2.framed == true
expect areas.2.levelText.text == "BUY AREA $$(Tables/AreaData.json#/datas/0/price)"
expect areas.3.shown == false
expect areas.4.shown == false
expect areas.5.shown == false
expect areas.6.shown == false
expect areas.7.shown == false
expect upgradeMode == false
expect roads.length == 3
expect roads.0.tag == RoadArea
expect roads.0.occupant == null

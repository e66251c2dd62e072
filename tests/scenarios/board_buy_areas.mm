# Buying every area: each purchase owns the offered area and offers the next; the sixth owns all.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref money 1000000
boot SampleScene
frames 1
tap area 2
expect areas.2.owned == true
expect areas.2.framed == false
expect areas.2.levelText.text == "LEVEL 1 $$(Tables/BuyData.json#/datas/0/price)"
expect areas.2.upgradeText.text == "UPGRADE LEVEL 2 $$(Tables/UpgradeData.json#/datas/0/price)"
expect areas.3.offered == true
expect areas.3.levelText.text == "BUY AREA $$(Tables/AreaData.json#/datas/1/price)"
expect prefs.activeAreas == 3
expect prefs.buyAreasCount == 1
expect money == 1000000-$(Tables/AreaData.json#/datas/0/price)
tap area 3
tap area 4
tap area 5
tap area 6
tap area 7
expect prefs.activeAreas == 8
expect prefs.buyAreasCount == 6
expect areas.7.owned == true
expect areas.7.offered == false
expect areas.7.framed == false
expect money == 1000000-$(Tables/AreaData.json#/datas/0/price)-$(Tables/AreaData.json#/datas/1/price)-$(Tables/AreaData.json#/datas/2/price)-$(Tables/AreaData.json#/datas/3/price)-$(Tables/AreaData.json#/datas/4/price)-$(Tables/AreaData.json#/datas/5/price)

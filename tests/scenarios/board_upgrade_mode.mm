# Upgrade mode: the clock stops, pieces hide, the label sets swap, and a tap upgrades instead of buying.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref money 5000
boot SampleScene
frames 1
# The HUD's upgrade button is offered while a level is played.
click "Start Button"
frames 1
tap area 1
expect areas.1.piece.shown == true
click "Upgrade Button"
expect upgradeMode == true
expect timeScale == 0
expect areas.0.buyText.shown == false
expect areas.0.upgradeLabel.shown == true
expect areas.1.piece.shown == false
expect areas.2.shown == false
tap area 0
expect areas.0.piece == null
expect areas.0.level == 2
expect prefs.state_0 == 2
expect money == 5000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/UpgradeData.json#/datas/0/price)
expect areas.0.buyText.text == "LEVEL 2 $$(Tables/BuyData.json#/datas/1/price)"
expect areas.0.upgradeLabel.text == "UPGRADE LEVEL 3 $$(Tables/UpgradeData.json#/datas/1/price)"
click "Done Button"
expect upgradeMode == false
expect timeScale == 1
expect areas.0.buyText.shown == true
expect areas.0.upgradeLabel.shown == false
expect areas.1.piece.shown == true
expect areas.2.shown == true
# Outside upgrade mode a tap buys, and the upgraded area sells level-2 eggs.
tap area 0
expect areas.0.piece.level == 2
expect areas.0.level == 2

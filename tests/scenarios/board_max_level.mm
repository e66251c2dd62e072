# A level-9 area shows MAX UPGRADE, sells level-9 eggs and is never charged for an upgrade.
# The tutorial is done here, so it hides no area.
include common/tutorial_done.mm
pref state_0 9
pref state_1 8
pref money 100000
boot SampleScene
frames 1
# The HUD's upgrade button is offered while a level is played.
click "Start Button"
frames 1
expect areas.0.level == 9
expect areas.0.upgradeLabel.text == "MAX UPGRADE"
expect areas.0.buyText.text == "LEVEL 9 $$(Tables/BuyData.json#/datas/8/price)"
click "Upgrade Button"
tap area 0
expect money == 100000
expect areas.0.level == 9
tap area 1
expect areas.1.level == 9
expect areas.1.upgradeLabel.text == "MAX UPGRADE"
expect money == 100000-$(Tables/UpgradeData.json#/datas/7/price)
click "Done Button"
tap area 1
expect areas.1.piece.level == 9

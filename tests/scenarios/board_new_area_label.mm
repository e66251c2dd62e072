# A newly bought area's upgrade label says the price the first upgrade costs, as the table has it.
content Tables/UpgradeData.json /datas/0/price 260
include common/tutorial_done.mm
pref money 100000
boot SampleScene
frames 1
# The HUD's upgrade button is offered while a level is played.
click "Start Button"
frames 1
tap area 2
expect areas.2.owned == true
expect areas.2.upgradeText.text == "UPGRADE LEVEL 2 $260"
click "Upgrade Button"
tap area 2
expect money == 100000-$(Tables/AreaData.json#/datas/0/price)-260

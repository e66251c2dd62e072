# A win with three units on the roads: every unit stops, each pays 10 through a pop-up (the balance
# rises by 30 1.5 s later), the enemy flags wave, the HUD hides after 1.5 s and the success is
# reported 0.1 s after that.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad []
include common/tutorial_done.mm
pref activeAreas 3
pref buyAreasCount 1
pref money 1000
include common/start_level.mm
tap area 0
tap area 1
tap area 2
drag area 0 road 0
drag area 1 road 1
drag area 2 road 2
until isFinish == true 30
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)
expect units.length == 3
expect units.0.speed == 0
expect units.1.speed == 0
expect units.2.speed == 0
expect roads.0.enemyFlag.gameOver == true
expect roads.2.enemyFlag.gameOver == true
expect roads.0.ourFlag.gameOver == false
expect hud.exitButton == false
expect hud.upgradeButton == false
expect state == Gameplay
frames 89
expect hud.levelDisplay == true
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)
frames 1
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)+30
expect hud.levelDisplay == false
expect hud.moneyDisplay == false
frames 5
expect analytics.length == 1
frames 1
expect state == LevelSuccess
expect analytics.length == 2
expect analytics.1.status == Complete
expect analytics.1.name == Level_1

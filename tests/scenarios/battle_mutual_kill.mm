# Both die in the same exchange: both are animated and destroyed, and the enemy pays once.
content "Tables/ZorbitData.json" /datas/0/health 10
content "Tables/ZorbitData.json" /datas/0/damage 10
content "Tables/ZorbitData.json" /datas/0/money 30
content "Tables/ZorbitData.json" /datas/1/health 10
content "Tables/ZorbitData.json" /datas/1/damage 10
include common/fight_on_road_1.mm
seconds 1
expect roads.1.fighters.0.dies == 1
expect roads.1.fighters.1.dies == 1
seconds 1
expect money == 1000-$(Tables/BuyData.json#/datas/1/price)+20
seconds 0.5
expect roads.1.fighters.length == 0
frames 1
expect money == 1000-$(Tables/BuyData.json#/datas/1/price)+20

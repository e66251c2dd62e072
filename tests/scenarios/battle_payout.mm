# A defeated enemy with money 50 pays 40, through a pop-up that lands 1 s after the decision.
content "Tables/ZorbitData.json" /datas/0/money 50
content "Tables/ZorbitData.json" /datas/0/health 5
content "Tables/ZorbitData.json" /datas/1/damage 10
include common/fight_on_road_1.mm
seconds 1
expect roads.1.fighters.0.dies == 1
expect money == 1000-$(Tables/BuyData.json#/datas/1/price)
frames 59
expect money == 1000-$(Tables/BuyData.json#/datas/1/price)
frames 1
expect money == 1000-$(Tables/BuyData.json#/datas/1/price)+40
expect prefs.money == 1000-$(Tables/BuyData.json#/datas/1/price)+40

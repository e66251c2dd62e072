# A second tap on an area that holds a piece buys nothing and costs nothing.
pref money 1000
boot SampleScene
frames 1
tap area 0
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)
tap area 0
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)
expect areas.0.piece.level == 1
tap area 1
expect money == 1000-$(Tables/BuyData.json#/datas/0/price)-$(Tables/BuyData.json#/datas/0/price)
expect prefs.tutorialBuyIndex == 1
expect prefs.tutorialBuyIndexDouble == 1

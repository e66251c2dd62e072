# One below the price buys nothing at all; a tap on an occupied area costs nothing.
pref money $(Tables/BuyData.json#/datas/0/price)-1
boot SampleScene
frames 1
tap area 0
expect areas.0.piece == null
expect money == $(Tables/BuyData.json#/datas/0/price)-1
expect prefs.money == $(Tables/BuyData.json#/datas/0/price)-1
expect prefs.tutorialBuyIndex == null

# Buying eggs: money equal to the price suffices and leaves 0; the lessons count the first two eggs.
pref money $(Tables/BuyData.json#/datas/0/price)
boot SampleScene
frames 1
tap area 0
expect money == 0
expect prefs.money == 0
expect hud.money == "0"
expect areas.0.piece.level == 1
expect areas.0.piece.group == 0
expect areas.0.piece.health == $(Tables/ZorbitData.json#/datas/0/health)
expect areas.0.buyText.shown == false
# A bought egg rests 0.1 below its area.
expect areas.0.piece.height < -0.09
expect areas.0.piece.height > -0.11
expect prefs.tutorialBuyIndex == 1
# No money left: the next egg is refused, and nothing changes.
tap area 1
expect areas.1.piece == null
expect money == 0
expect prefs.tutorialBuyIndexDouble == null

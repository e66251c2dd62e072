# Nothing a new player can do before or during the lessons makes one impossible: the HUD's upgrade
# and exit buttons are not offered on the main menu (where an upgraded area 0 used to leave the two
# tutorial eggs unmergeable), nor during the buy and merge lessons; the road lesson has them.
boot SampleScene
frames 1
expect state == MainMenu
expect hud.upgradeButton == false
expect hud.exitButton == false
click "Start Button"
frames 1
expect tutorial.caption == "BUY EGG"
expect hud.upgradeButton == false
expect hud.exitButton == false
tap area 0
expect tutorial.caption == "BUY ANOTHER EGG"
expect hud.upgradeButton == false
expect hud.exitButton == false
tap area 1
expect tutorial.caption == "MERGE EGGS"
expect hud.upgradeButton == false
expect hud.exitButton == false
drag area 0 area 1
expect tutorial.caption == "DRAG THE EGG"
expect hud.upgradeButton == true
expect hud.exitButton == true

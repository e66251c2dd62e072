# The upgrade lesson waits for the four first lessons, however much money there is: never during
# them, nor in the match that finished them; the next match offers it.
pref money 5000
include common/start_level.mm
frames 1
expect tutorial.caption == "BUY EGG"
tap area 0
expect tutorial.caption == "BUY ANOTHER EGG"
tap area 1
frames 1
expect tutorial.caption == "MERGE EGGS"
drag area 0 area 1
frames 1
expect tutorial.caption == "DRAG THE EGG"
drag area 1 road 0
frames 30
expect prefs.tutorialRoadIndex == 1
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
expect prefs.tutorialUpgradeIndex == null
# The lessons hide the exit button: back to the menu through the pause menu.
click "Pause Button"
frames 1
click "Pause Menu Button"
frames 1
click "Start Button"
frames 2
expect tutorial.caption == "TAP UPGRADE"
expect tutorial.captionShown == true

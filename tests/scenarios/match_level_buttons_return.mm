# The end of a match hides the HUD's upgrade and exit buttons; the next match has them again, and
# upgrade mode works in it.
include common/tutorial_done.mm
pref money 1000
boot SampleScene
frames 1
expect hud.upgradeButton == true
expect hud.exitButton == true
click "Start Button"
frames 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
until state == LevelFailed 120
expect hud.upgradeButton == false
expect hud.exitButton == false
frames 1
click "Retry Button"
frames 1
expect state == Gameplay
expect hud.upgradeButton == true
expect hud.exitButton == true
click "Upgrade Button"
expect upgradeMode == true
expect timeScale == 0
click "Done Button"
expect upgradeMode == false
expect timeScale == 1

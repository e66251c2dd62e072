# The HUD's upgrade and exit buttons are offered while a level is played: not on the main menu,
# hidden at the end of a match and not on its panel; the next match has them again, and upgrade
# mode works in it.
include common/tutorial_done.mm
pref money 1000
boot SampleScene
frames 1
expect hud.upgradeButton == false
expect hud.exitButton == false
click "Start Button"
expect hud.upgradeButton == true
expect hud.exitButton == true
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
# Back to the menu: neither is offered there.
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect state == MainMenu
expect hud.upgradeButton == false
expect hud.exitButton == false

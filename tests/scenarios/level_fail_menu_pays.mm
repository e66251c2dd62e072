# The fail panel shows half the match prize; it is paid whichever way the player leaves the panel:
# RETRY, or MENU.
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
until state == LevelFailed 60
frames 1
expect panels.fail == true
expect hud.prizeLose == "+$25"
expect money == 310
click "Fail Menu Button"
expect state == MainMenu
expect money == 335
expect prefs.money == 335
expect level.started == false

# While the game is paused the clock stays stopped and the board takes no taps; the HUD's upgrade
# and exit buttons are not offered over the pause panel. Upgrade mode outlasts a pause: resuming
# keeps the clock stopped until done.
include common/tutorial_done.mm
pref money 1000
boot SampleScene
frames 1
click "Start Button"
frames 1
click "Pause Button"
frames 1
expect state == Pause
expect timeScale == 0
expect hud.upgradeButton == false
expect hud.exitButton == false
tap area 0
expect areas.0.piece == null
expect money == 1000
seconds 5
expect units.length == 0
click "Resume Button"
frames 1
expect timeScale == 1
expect hud.upgradeButton == true
expect hud.exitButton == true
tap area 0
expect areas.0.piece.level == 1
click "Upgrade Button"
click "Pause Button"
frames 1
click "Resume Button"
frames 1
expect upgradeMode == true
expect timeScale == 0
click "Done Button"
expect timeScale == 1

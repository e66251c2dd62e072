# The HUD's exit button asks first: "Leave this level?" over the paused match, the clock stopped.
# No goes back to the match as it was; yes leaves it for the main menu, as the pause menu's button
# does: the level is built again, not started, and nothing is paid or reported as lost.
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
frames 1
seconds 5
expect units.length > 0
click "Exit Button"
frames 1
expect state == Pause
expect timeScale == 0
expect panels.exitConfirm == true
expect panels.pause == false
expect panels.gameplay == false
expect hud.exitButton == false
expect hud.upgradeButton == false
seconds 3
expect timeScale == 0
click "Exit No Button"
frames 1
expect state == Gameplay
expect timeScale == 1
expect panels.exitConfirm == false
expect panels.gameplay == true
expect hud.exitButton == true
expect level.started == true
expect units.length > 0
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
expect state == MainMenu
expect panels.mainMenu == true
expect panels.exitConfirm == false
expect level.started == false
expect units.length == 0
expect money == 310
expect analytics.length == 1
# The pause menu's own way out is unchanged, and the question is not asked again there.
click "Start Button"
frames 1
click "Pause Button"
frames 1
expect panels.pause == true
expect panels.exitConfirm == false
expect hud.exitButton == false
# Leaving with upgrade mode open closes it: the main menu and the next match run on the clock.
click "Resume Button"
frames 1
click "Upgrade Button"
expect timeScale == 0
click "Exit Button"
frames 1
expect panels.exitConfirm == true
click "Exit Yes Button"
frames 1
expect state == MainMenu
expect upgradeMode == false
expect timeScale == 1
click "Start Button"
frames 1
expect hud.upgradeButton == true
expect areas.0.buyText.shown == true

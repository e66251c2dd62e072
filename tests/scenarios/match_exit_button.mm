# The HUD's exit button leaves the match for the main menu, as the pause menu's button does: the
# level is built again, not started, and nothing is paid or reported as lost.
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
frames 1
seconds 5
expect units.length > 0
click "Exit Button"
frames 1
expect state == MainMenu
expect panels.mainMenu == true
expect level.started == false
expect units.length == 0
expect money == 310
expect analytics.length == 1

# Winning is not built yet, so the level-end panels are reached the way a tester would: level 4
# stored, the Success panel's next-level button after a start, and the restarts of the pause menu.
pref levelindex 2
pref levelnum 4
pref money 100
boot SampleScene
frames 1
expect level.title == "Level 4"
expect hud.prize == "+$200"
expect hud.prizeLose == "+$100"
click "Start Button"
frames 1
click "Pause Button"
frames 1
# Back to the menu from the pause: the level is rebuilt, not started, and nothing is paid.
click "Pause Menu Button"
expect state == MainMenu
expect timeScale == 1
expect level.started == false
expect money == 100
frames 1
expect panels.mainMenu == true
expect panels.pause == false
expect hud.levelDisplay == true
expect hud.moneyDisplay == true

# A fresh player starts the first level, pauses and resumes it.
boot SampleScene
frames 1
expect state == MainMenu
expect panels.mainMenu == true
expect panels.gameplay == false
expect panels.hud == true
expect level.title == "Level 1"
expect level.titles.1 == "Level 1"
expect level.started == false
expect money == 310
expect hud.money == "310"
expect hud.prize == "+$50"
expect hud.prizeLose == "+$25"
expect analytics.length == 0

click "Start Button"
expect state == Gameplay
expect level.started == true
expect analytics.length == 1
expect analytics.0.status == Start
expect analytics.0.name == Level_1
# The panel follows the state on the next frame tick.
expect panels.mainMenu == true
frames 1
expect panels.mainMenu == false
expect panels.gameplay == true

# A second start of the same level changes nothing.
expect level.started == true

click "Pause Button"
expect state == Pause
expect timeScale == 1
expect panels.gameplay == true
frames 1
expect timeScale == 0
expect panels.pause == true
expect panels.gameplay == false

# Resume shows the gameplay panel at once and the clock runs again.
click "Resume Button"
expect state == Gameplay
expect timeScale == 1
expect panels.gameplay == true
expect panels.pause == false
frames 1
expect panels.gameplay == true
expect analytics.length == 1

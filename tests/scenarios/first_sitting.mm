# A new player's first sitting on the default content: the four lessons, a won match, the success
# panel, the next level with the prize paid, and the next level started.
boot SampleScene
frames 1
expect tutorial.caption == "BUY EGG"
click "Start Button"
frames 1
expect panels.gameplay == true
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 0
expect tutorial.captionShown == false
# Past the tutorial: a level-2 unit for each of the other roads.
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 2
seconds 0.6
expect units.length >= 3
until state == LevelSuccess 60
expect analytics.1.status == Complete
expect analytics.1.name == Level_1
frames 1
expect panels.success == true
expect hud.prize == "+$50"
dump
click "Next Level Button"
expect state == MainMenu
expect level.index == 1
expect level.number == 2
expect level.title == "Level 2"
frames 1
expect panels.mainMenu == true
expect hud.levelDisplay == true
expect hud.prize == "+$100"
click "Start Button"
expect state == Gameplay
expect analytics.2.status == Start
expect analytics.2.name == Level_2
expect level.started == true

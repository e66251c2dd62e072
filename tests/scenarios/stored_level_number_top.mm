# The top level number stays the top one when a won level leads to the next: no signed overflow.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad []
include common/tutorial_done.mm
pref levelnum 2147483647
pref money 1000
include common/start_level.mm
expect hud.prize == "+$49999950"
tap area 0
drag area 0 road 0
until state == LevelSuccess 60
seconds 3
expect analytics.1.name == Level_999999
click "Next Level Button"
frames 2
expect state == MainMenu
expect level.number == 999999
expect prefs.levelnum == 999999
expect level.title == "Level 999999"

# An egg that hatches after the match is won (dropped on road 1 just before the unit on road 0
# reaches the enemy's side) stops with the others and shows no bar; no bar is left over the road
# slot on the next menu or match.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad []
include common/tutorial_done.mm
pref money 1000
include common/start_level.mm
tap area 0
drag area 0 road 0
tap area 1
until units.0.ratio >= 0.94 60
drag area 1 road 1
expect units.length == 1
expect bars.length == 1
until isFinish == true 30
expect bars.length == 0
seconds 3
expect state == LevelSuccess
expect units.length == 2
expect units.1.hatched == true
expect units.1.speed == 0
expect bars.length == 0
click "Next Level Button"
frames 2
expect state == MainMenu
expect bars.length == 0
click "Start Button"
frames 1
expect units.length == 0
expect bars.length == 0

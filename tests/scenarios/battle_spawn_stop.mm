# A unit at 74 % of its road changes nothing; at 75 % spawning stops on every road at once.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad []
include common/tutorial_done.mm
pref money 1000
include common/start_level.mm
tap area 0
drag area 0 road 1
until units.0.ratio >= 0.74 30
expect spawner.isGameOver == true
expect roads.1.isSpawnCont == true
until units.0.ratio >= 0.75 5
expect spawner.isGameOver == false
expect roads.1.isSpawnCont == false
expect roads.0.isSpawnCont == true
expect isFinish == false

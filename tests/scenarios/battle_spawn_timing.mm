# Roads 0 and 1 with delays of 3 to 6 s: their first enemies come at 2 s and 3 s.
content "Prefabs/Levels/Level 1.json" /object/children/1/children/0/components/2/minSpawnTimer 3
content "Prefabs/Levels/Level 1.json" /object/children/1/children/0/components/2/maxSpawnTimer 6
content "Prefabs/Levels/Level 1.json" /object/children/1/children/1/components/2/minSpawnTimer 3
content "Prefabs/Levels/Level 1.json" /object/children/1/children/1/components/2/maxSpawnTimer 6
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
frames 119
expect units.length == 0
frames 1
expect units.length == 1
expect units.0.side == enemy
expect units.0.road == 0
expect units.0.ready == true
frames 59
expect units.length == 1
frames 1
expect units.length == 2
expect units.1.road == 1
frames 60
expect units.length == 3
expect units.2.road == 2

# Spawn weights [0, 100]: the second creature level, but for a draw of exactly 0.
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/0/zorbitSpawnRate [0,100]
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/1/zorbitSpawnRate [0,100]
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/2/zorbitSpawnRate [0,100]
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
seconds 4.1
expect units.length == 3
expect units.0.level == 2
expect units.1.level == 2
expect units.2.level == 2

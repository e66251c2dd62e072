# A road sends its level's wave and then no more: one enemy each, with delays of 3 to 4 s; without
# the wave, road 0 would send its second at 5 s and road 1 its second at 7 s.
content "Prefabs/Levels/Level 1.json" /object/children/1/children/0/components/2/minSpawnTimer 3
content "Prefabs/Levels/Level 1.json" /object/children/1/children/0/components/2/maxSpawnTimer 4
content "Prefabs/Levels/Level 1.json" /object/children/1/children/0/components/2/waveSize 1
content "Prefabs/Levels/Level 1.json" /object/children/1/children/1/components/2/minSpawnTimer 3
content "Prefabs/Levels/Level 1.json" /object/children/1/children/1/components/2/maxSpawnTimer 4
content "Prefabs/Levels/Level 1.json" /object/children/1/children/1/components/2/waveSize 1
content "Prefabs/Levels/Level 1.json" /object/children/1/children/2/components/2/minSpawnTimer 3
content "Prefabs/Levels/Level 1.json" /object/children/1/children/2/components/2/maxSpawnTimer 4
content "Prefabs/Levels/Level 1.json" /object/children/1/children/2/components/2/waveSize 1
include common/tutorial_done.mm
boot SampleScene
frames 1
click "Start Button"
frames 300
expect units.length == 3
expect units.0.road == 0
expect units.1.road == 1
expect units.2.road == 2
frames 420
expect units.length == 3
expect isFinish == false

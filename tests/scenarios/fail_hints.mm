# The lost level's panel says what would have helped. Level-2 enemies on every road, and the
# player, with money for one egg and not for an upgrade, sends a level-1 piece: "Merge before you
# send". Then the same loss with money to spare and nothing sent: "Upgrade your areas".
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/0/zorbitSpawnRate [0,100]
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/1/zorbitSpawnRate [0,100]
content "Prefabs/Levels/Level 1.json" /object/children/2/components/0/enemysRoad/2/zorbitSpawnRate [0,100]
include common/tutorial_done.mm
pref money $(Tables/BuyData.json#/datas/0/price)
include common/start_level.mm
expect hud.failHint.shown == false
tap area 0
drag area 0 road 1
until state == LevelFailed 90
frames 1
expect money < $(Tables/UpgradeData.json#/datas/0/price)
expect panels.fail == true
expect hud.failHint.text == "Merge before you send"
expect hud.failHint.shown == true
# The retry's match, with money stored for several upgrades, and nothing sent.
pref money 5000
click "Fail Menu Button"
frames 1
click "Start Button"
until state == LevelFailed 90
frames 1
expect panels.fail == true
expect hud.failHint.text == "Upgrade your areas"
expect hud.failHint.shown == true

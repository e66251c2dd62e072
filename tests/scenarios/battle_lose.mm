# An enemy that reaches 5 % of its road from the far end loses the level: the player's flags wave,
# the HUD hides at once, and the failure is reported 1.3 s later.
include common/tutorial_done.mm
include common/start_level.mm
until isFinish == true 40
expect state == Gameplay
expect spawner.isGameOver == false
expect roads.0.isSpawnCont == false
expect roads.1.isSpawnCont == false
expect roads.2.isSpawnCont == false
expect roads.0.ourFlag.gameOver == true
expect roads.0.enemyFlag.gameOver == false
expect hud.levelDisplay == false
expect hud.exitButton == false
expect units.0.side == enemy
expect units.0.ratio <= 0.05
frames 77
expect analytics.length == 1
frames 1
expect state == LevelFailed
expect analytics.1.status == Fail
expect analytics.1.name == Level_1
frames 1
expect panels.fail == true

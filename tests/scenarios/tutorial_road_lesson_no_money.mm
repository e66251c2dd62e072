# The road lesson with no piece on the board and no money for an egg (a sitting ended with the
# money spent): it cannot be done, so the enemies do not wait for it; the lost level's consolation
# buys the next egg.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref money 10
boot SampleScene
frames 1
click "Start Button"
frames 1
expect tutorial.caption == "DRAG THE EGG"
expect spawner.isGameOver == true
expect spawner.enemiesWait == false
until state == LevelFailed 60
frames 1
click "Retry Button"
frames 1
expect money == 35
expect spawner.enemiesWait == true
tap area 0
expect areas.0.piece.level == 1
expect spawner.enemiesWait == true

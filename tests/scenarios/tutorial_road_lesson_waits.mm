# A new player who reads "DRAG THE EGG" and hesitates does not lose the level inside the lesson:
# each road's first enemy hatches and waits at the road's far end, and no more are placed; the
# first piece on a road ends the lesson and the waves march as ever.
boot
until state == MainMenu 30
click "Start Button"
frames 1
tap area 0
tap area 1
drag area 0 area 1
expect tutorial.caption == "DRAG THE EGG"
expect spawner.isGameOver == true
seconds 60
expect state == Gameplay
expect isFinish == false
expect units.length == 3
expect units.0.ratio == 1
expect units.1.ratio == 1
expect units.2.ratio == 1
expect units.0.speed == 0
expect units.0.animator.bools.move == false
expect spawner.enemiesWait == true
# Left and started again, the lesson still waits, with the merged piece still on the board.
click "Exit Button"
frames 1
click "Exit Yes Button"
frames 1
click "Start Button"
frames 1
expect tutorial.caption == "DRAG THE EGG"
seconds 30
expect state == Gameplay
expect units.length == 3
expect units.2.ratio == 1
expect areas.1.piece.level == 2
drag area 1 road 0
expect tutorial.captionShown == false
expect spawner.enemiesWait == false
seconds 2
expect units.1.ratio < 1
expect units.1.animator.bools.move == true

# A new player's road lesson: two eggs bought and merged, the finger sweeps from the piece to the
# first road, and the enemies that have hatched wait at the far end until a piece is sent.
boot SampleScene
frames 1
click "Start Button"
frames 1
tap area 0
frames 1
tap area 1
frames 1
drag area 0 area 1
seconds 6

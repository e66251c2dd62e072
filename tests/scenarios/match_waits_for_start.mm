# With the lessons done, the main menu can wait for as long as the player likes: no enemy comes,
# a unit deployed there waits on its road, no match ends and nothing is reported. The first
# enemies come 2 + i seconds after the start.
include common/tutorial_done.mm
pref money 1000
boot SampleScene
frames 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
seconds 30
expect state == MainMenu
expect isFinish == false
expect panels.fail == false
expect units.length == 1
expect units.0.side == player
expect units.0.distance == 0
expect analytics.length == 0
click "Start Button"
expect analytics.length == 1
expect analytics.0.status == Start
seconds 1.98
expect units.length == 1
seconds 0.04
expect units.length == 2
expect units.1.side == enemy
expect units.1.road == 0
expect units.0.distance > 0

# A finished tutorial shows nothing and leaves the battle on.
include common/tutorial_done.mm
boot SampleScene
frames 1
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
expect spawner.isGameOver == true
expect roads.0.tag == RoadArea
expect areas.1.shown == true
expect areas.2.shown == true

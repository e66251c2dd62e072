# A fresh device walks through the four lessons: what the player sees at each step.
boot SampleScene
frames 1
click "Start Button"
frames 1
expect tutorial.caption == "BUY EGG"
expect tutorial.captionShown == true
expect tutorial.fingerShown == true
expect tutorial.tapping == true
expect areas.1.shown == false
expect areas.2.shown == false
expect hud.exitButton == false
expect spawner.isGameOver == false
expect roads.0.tag == NoRoad
tap area 0
expect tutorial.caption == "BUY ANOTHER EGG"
expect tutorial.tapping == true
expect areas.1.shown == true
expect areas.2.shown == false
tap area 1
expect tutorial.caption == "MERGE EGGS"
expect tutorial.tapping == false
expect spawner.isGameOver == false
expect roads.0.tag == NoRoad
# The finger sweeps from area 0 towards area 1, and back.
frames 30
expect tutorial.finger.0 > 0
drag area 0 area 1
expect tutorial.caption == "DRAG THE EGG"
expect tutorial.captionShown == true
expect tutorial.fingerShown == true
expect areas.2.shown == true
expect spawner.isGameOver == true
expect roads.0.tag == RoadArea
drag area 1 road 0
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
expect roads.0.occupant.level == 2
expect prefs.tutorialRoadIndex == 1

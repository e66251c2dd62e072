# Merged before: the road lesson opens the first road and lets the enemies come.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
boot SampleScene
frames 1
click "Start Button"
frames 1
expect tutorial.caption == "DRAG THE EGG"
expect tutorial.captionShown == true
expect tutorial.fingerShown == true
expect tutorial.tapping == false
expect areas.2.shown == true
expect spawner.isGameOver == true
expect roads.0.tag == RoadArea

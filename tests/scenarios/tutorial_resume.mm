# A restart in the middle of the tutorial resumes at the lesson that is due.
pref tutorialBuyIndex 1
boot SampleScene
frames 1
expect tutorial.caption == "BUY ANOTHER EGG"
expect tutorial.tapping == true
expect areas.1.shown == true
expect areas.2.shown == false
expect spawner.isGameOver == false
expect roads.0.tag == NoRoad

# Two eggs bought before: the merge lesson, with the finger sweeping and the battle held back.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
boot SampleScene
frames 1
expect tutorial.caption == "MERGE EGGS"
expect tutorial.tapping == false
expect areas.2.shown == false
expect spawner.isGameOver == false
expect roads.0.tag == NoRoad

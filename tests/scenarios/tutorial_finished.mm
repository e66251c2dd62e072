# A finished tutorial shows nothing and leaves the battle on.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
boot SampleScene
frames 1
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
expect spawner.isGameOver == true
expect roads.0.tag == RoadArea
expect areas.1.shown == true
expect areas.2.shown == true

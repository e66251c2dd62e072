# The upgrade lesson in upgrade mode: what an upgrade does, and the finger on the cheapest area.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref activeAreas 4
pref buyAreasCount 2
pref state_0 2
pref money 600
boot SampleScene
frames 1
click "Start Button"
tap area 0
frames 10
click "Upgrade Button"
frames 5

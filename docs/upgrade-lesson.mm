# The upgrade lesson's first step: past the four first lessons, with money to spare and no upgrade
# bought yet, the finger taps beside the UPGRADE button.
pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
boot SampleScene
frames 1
click "Start Button"
tap area 0
frames 10

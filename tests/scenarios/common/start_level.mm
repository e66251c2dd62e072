# Straight into the gameplay scene, one frame in the main menu, then the level started.
boot SampleScene
frames 1
click "Start Button"

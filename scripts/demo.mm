# A short look at the game: boot into the gameplay scene, start the first level, pause and resume.
boot SampleScene
frames 1
dump
click "Start Button"
seconds 1
click "Pause Button"
frames 1
dump
click "Resume Button"
seconds 0.5
dump

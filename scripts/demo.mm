# A short look at the game core: boot straight into the gameplay scene, let a few frames pass.
boot SampleScene
frames 1
dump
seconds 1
dump

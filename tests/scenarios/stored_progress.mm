# Progress stored before the start is what the game reads; a stored 0 stays 0.
pref levelindex 0
pref levelnum 0
boot SampleScene
frames 2
expect level.number == 0
expect prefs.levelnum == 0
pref levelnum 12
expect level.number == 12

# A stored level number outside 0..999999 is clamped, with a log line, as the other stored values
# are: a stored -5 makes no "+$-250" prize (which a retry would take below 0), and one at the top
# stays there at the next level instead of overflowing to "Level -2147483648".
pref levelnum -5
boot SampleScene
frames 1
expect level.number == 0
expect prefs.levelnum == 0
expect hud.prize == "+$0"
expect hud.prizeLose == "+$0"
pref levelnum 2147483647
expect level.number == 999999
expect prefs.levelnum == 999999

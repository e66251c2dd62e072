# What a new player hears in the first sitting: the music from the menu on, a tick for each button,
# a purchase for each egg, a merge for each merge, a hatch for each piece sent down a road, the blows
# and falls of the fights and the coins they pay; then the win, with the music quiet until the next
# menu. (In the runner a source that played once reads as playing: it has no clip to run out.)
boot SampleScene
frames 1
expect sounds.clip=music.playing == true
expect sounds.clip=music.plays == 1
click "Start Button"
expect sounds.clip=press.plays == 1
frames 1
# Into the match the loop plays on, and through a pause and its resume; it is not started again.
expect sounds.clip=music.plays == 1
click "Pause Button"
frames 1
click "Resume Button"
frames 1
expect sounds.clip=press.plays == 3
expect sounds.clip=music.plays == 1
expect sounds.clip=music.playing == true
tap area 0
tap area 1
expect sounds.clip=buy.plays == 2
expect sounds.clip=merge.plays == 0
drag area 0 area 1
expect sounds.clip=merge.plays == 1
expect sounds.clip=hatch.plays == 0
drag area 1 road 0
# The egg shakes a little before it cracks (the next drags take long enough for it).
expect sounds.clip=hatch.plays == 0
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 2
seconds 0.6
expect sounds.clip=buy.plays == 6
expect sounds.clip=merge.plays == 3
expect sounds.clip=hatch.plays == 3
expect sounds.clip=strike.plays == 0
until sounds.clip=strike.plays >= 1 30
until sounds.clip=death.plays >= 1 30
until sounds.clip=coin.plays >= 1 30
until state == LevelSuccess 60
expect sounds.clip=win.plays == 1
expect sounds.clip=lose.plays == 0
expect sounds.clip=music.playing == false
expect sounds.clip=strike.plays > 3
frames 1
click "Next Level Button"
frames 1
expect state == MainMenu
expect sounds.clip=music.playing == true
expect sounds.clip=music.plays == 2

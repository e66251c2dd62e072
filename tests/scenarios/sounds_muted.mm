# Music and effects are muted apart from the pause menu, and the choice is stored: a player who
# muted the effects hears the music but no tick or purchase; switching the music off stops it at
# once and keeps it off through the resume, and switching the effects back on is heard at once.
pref effectsMuted 1
boot SampleScene
frames 1
expect sounds.clip=music.playing == true
click "Start Button"
frames 1
tap area 0
expect money == 310-$(Tables/BuyData.json#/datas/0/price)
expect sounds.clip=press.plays == 0
expect sounds.clip=buy.plays == 0
click "Pause Button"
frames 1
expect panels.pause == true
click "Music Toggle"
expect prefs.musicMuted == 1
expect sounds.clip=music.playing == false
expect sounds.clip=press.plays == 0
click "Sound Toggle"
expect prefs.effectsMuted == 0
# The switch that unmuted the effects ticks itself.
expect sounds.clip=press.plays == 1
click "Resume Button"
frames 1
expect sounds.clip=press.plays == 2
expect sounds.clip=music.playing == false
expect sounds.clip=music.plays == 1
tap area 1
expect sounds.clip=buy.plays == 1
# The music comes back where it is wanted as soon as it is switched on again.
click "Pause Button"
frames 1
click "Music Toggle"
expect prefs.musicMuted == 0
expect sounds.clip=music.playing == true
expect sounds.clip=music.plays == 2

# Booting alone starts where a player starts: the loading screen. Its bar climbs by the frame's
# time, never past the load's 0.9, shows full once it gets there, and then "SampleScene" takes over
# and selects the main menu.
boot
expect scene == Loading
expect loading.fill == 0
expect state == null
frames 30
expect loading.fill > 0.49
expect loading.fill < 0.51
frames 24
# 54 frames: a sixtieth added 54 times in single precision falls a hair short of 0.9.
expect scene == Loading
expect loading.fill < 0.9
expect loading.fill > 0.89
frames 1
# The 55th frame lands the bar on 0.9: it shows full, and the switch is allowed.
expect scene == Loading
expect loading.fill == 1
frames 1
expect scene == SampleScene
expect loading == null
expect state == MainMenu
expect panels.mainMenu == true
expect level.index == 0
expect level.started == false
# The sound library made a source for each sound at start-up; the menu plays the music, and no
# effect has played yet.
expect sounds.length == 10
expect sounds.clip=music.playing == true
expect sounds.clip=music.plays == 1
expect sounds.clip=press.plays == 0
expect sounds.clip=merge.playing == false
frames 1
expect state == MainMenu
expect panels.mainMenu == true

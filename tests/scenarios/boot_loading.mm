# Booting alone starts where a player starts: the loading screen. Its bar follows the load, but
# never fills faster than 0.9 in 0.2 s of frame time (the default content loads ahead of that), it
# shows full once it gets to 0.9, and then "SampleScene" takes over and selects the main menu.
boot
expect scene == Loading
expect loading.fill == 0
expect state == null
frames 6
expect loading.fill > 0.449
expect loading.fill < 0.451
frames 6
# 12 frames: 0.075 added 12 times in single precision falls a hair short of 0.9.
expect scene == Loading
expect loading.fill < 0.9
expect loading.fill > 0.89
frames 1
# The 13th frame lands the bar on 0.9: it shows full, and the switch is allowed.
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

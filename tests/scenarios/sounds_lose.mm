# A lost match is heard as it ends, with the music stopped for it; a retry starts the music again.
include common/tutorial_done.mm
include common/start_level.mm
until isFinish == true 40
expect roads.0.ourFlag.gameOver == true
expect sounds.clip=lose.plays == 1
expect sounds.clip=win.plays == 0
expect sounds.clip=music.playing == false
until state == LevelFailed 5
frames 1
click "Retry Button"
frames 1
expect state == Gameplay
expect sounds.clip=music.playing == true
expect sounds.clip=music.plays == 2
expect sounds.clip=lose.plays == 1

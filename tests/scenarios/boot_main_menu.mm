# Booting straight into the gameplay scene selects the main menu, entered on the first frame.
boot SampleScene
expect state == MainMenu
frames 1
expect state == MainMenu
expect timeScale == 1
expect level.index == 0
expect level.number == 1

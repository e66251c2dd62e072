# A tap at a canvas button's screen point presses the button, as a finger does. The main menu's
# start button covers x 260..820, y 1045..1215 of the default 1080x2340 screen.
boot SampleScene
frames 1
expect state == MainMenu
# Beside it, nothing is pressed.
tap 259 1130
expect state == MainMenu
expect level.started == false
# On its edge, it is.
tap 260 1130
expect state == Gameplay
expect level.started == true
expect analytics.0.status == Start
expect analytics.0.name == Level_1

# Each screen asks for one thing: the main menu shows its play button and the hint beside it, no
# lesson; the lesson shows in the match; the end panels say what is paid.
boot SampleScene
frames 1
expect panels.mainMenu == true
expect tutorial.captionShown == false
expect tutorial.fingerShown == false
expect hud.prize == "+$50"
expect hud.prizeLose == "+$25"
click "Start Button"
frames 1
expect tutorial.caption == "BUY EGG"
expect tutorial.captionShown == true
click "Pause Button"
frames 1
expect tutorial.captionShown == false

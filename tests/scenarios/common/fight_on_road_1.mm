# Past the tutorial, area 0 at level 2 and money for its egg: the egg is bought, dropped on road 1,
# and marches until it meets the first enemy there. The including scenario sets the fighters' stats
# with content lines before this.
include tutorial_done.mm
pref state_0 2
pref money 1000
include start_level.mm
tap area 0
drag area 0 road 1
until roads.1.isFightCont == true 30

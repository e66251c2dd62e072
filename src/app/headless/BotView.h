#pragma once
// What the auto-player sees of the game at one moment, as a player reads the screen: the panel
// shown, the money, the caption, the board's areas with their labels and pieces, the road slots
// and the units on the roads. Plain data, so the policy can be tried on made-up boards.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace headless {

enum class BotPanel { None, MainMenu, Gameplay, Pause, Success, Fail };

struct AreaView {
  bool shown = false;
  bool owned = false;
  bool offered = false;
  int level = 0;          // the area's level, from its label
  int eggPrice = -1;      // what an egg costs here, from its label
  int upgradePrice = -1;  // the next upgrade's price; -1 when the label says there is none
  int areaPrice = -1;     // offered: what the area costs
  int piece = 0;          // the level of the piece on it; 0: empty
  int group = 0;          // pieces merge only within a group
  bool pieceShown = false;
  engine::Vec2 point{};       // the area on the screen
  engine::Vec2 piecePoint{};  // its piece on the screen
};

struct RoadView {
  bool free = true;  // the slot at the player's end holds no piece
  engine::Vec2 point{};
};

struct UnitView {
  bool enemy = false;
  int road = 0;
  int level = 0;
  // Along the road from the player's end (0) to the enemy's (1), for both sides; an enemy still
  // in its egg stands at 1.
  float ratio = 0;
};

struct BotView {
  BotPanel panel = BotPanel::None;
  std::string levelTitle;  // as the HUD shows it
  int levelIndex = -1;     // the level's place in the campaign list, from the stored progress
  int money = 0;
  bool finished = false;  // the match is over: the flags are up
  bool upgradeMode = false;
  bool upgradeButton = false;  // the HUD's upgrade button is shown
  std::string caption;         // the tutorial's caption; empty when hidden
  std::string failHint;        // the lost level's panel's hint; empty when none is shown
  std::vector<AreaView> areas;
  std::vector<RoadView> roads;
  std::vector<UnitView> units;
};

}  // namespace headless

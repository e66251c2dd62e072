// The looks the default content promises: nine creatures that differ in their shapes and grow with
// their level, each with its outline, its enemy look and an opponent's reach; eggs whose pips
// count their level; bars just over their creature; and levels whose lands differ, with nothing
// tall between the roads to hide a unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/world/Instantiate.h"
#include "game/BattleScene.h"
#include "game/looks/CreatureLook.h"
#include "game/screen/Slider_LookAt.h"

namespace battletest {
namespace {

// A model's parts as shape and size, to the hundredth: what its silhouette is made of.
using Part = std::tuple<std::string, long, long, long>;

// `bulk`: the parts' boxes added up, a measure of size that turning a part does not change.
void PartsOf(const engine::GameObject& o, bool activeOnly, std::multiset<Part>& parts, float& top,
             float* bulk = nullptr) {
  if (activeOnly && !o.activeSelf()) return;
  if (const auto* mesh = o.GetComponent<engine::MeshRenderer>()) {
    const engine::Vec3 s = mesh->size;
    parts.insert({mesh->shape, std::lround(s.x * 100), std::lround(s.y * 100), std::lround(s.z * 100)});
    top = std::max(top, o.transform.position().y + s.y * 0.5f);
    if (bulk) *bulk += s.x * s.y * s.z;
  }
  for (const engine::Transform* child : o.transform.children())
    PartsOf(child->gameObject(), activeOnly, parts, top, bulk);
}

class LooksContent : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    Boot();
  }
  static engine::GameObject& Piece(int level) { return *Tables::Creature(level - 1).zorbitObject.Get(); }
  static engine::GameObject& Creature(int level) {
    return *Piece(level).GetComponent<DragAndDrop>()->selfMonster.Get();
  }
};

TEST_F(LooksContent, NineCreaturesOfTheirOwnShapesThatGrowWithTheirLevel) {
  std::vector<std::multiset<Part>> shapes;
  float lastBulk = 0;
  for (int level = 1; level <= 9; ++level) {
    engine::GameObject& c = Creature(level);
    std::multiset<Part> parts;
    float top = 0, bulk = 0;
    PartsOf(c, /*activeOnly=*/true, parts, top, &bulk);
    EXPECT_GE(parts.size(), 5u) << "level " << level << " is more than a blob";
    EXPECT_GT(bulk, lastBulk * 1.1f) << "level " << level << " is plainly bigger than the level below";
    lastBulk = bulk;
    // No wider than the space between two roads' middles, so it keeps to its own road.
    EXPECT_LT(top, 2.2f) << "level " << level;
    std::set<std::string> kinds;
    for (const Part& p : parts) kinds.insert(std::get<0>(p));
    EXPECT_GE(kinds.size(), 2u) << "level " << level << " is made of more than one kind of shape";
    for (std::size_t other = 0; other < shapes.size(); ++other)
      EXPECT_NE(parts, shapes[other]) << "levels " << other + 1 << " and " << level << " look alike";
    shapes.push_back(parts);

    const auto* outline = c.GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr) << "level " << level;
    EXPECT_GT(outline->OutlineColor.a, 0) << "the player's creatures are outlined too";
    EXPECT_GT(outline->OutlineColor.b, outline->OutlineColor.r) << "in a colour other than the enemy's red";
    const auto* look = c.GetComponent<CreatureLook>();
    ASSERT_NE(look, nullptr) << "level " << level;
    EXPECT_GT(look->reach, 0);
    ASSERT_FALSE(look->enemyParts.empty());
    for (const auto& part : look->enemyParts) {
      ASSERT_NE(part.Get(), nullptr);
      EXPECT_FALSE(part.Get()->activeSelf()) << "horns are the enemy's only";
    }
    EXPECT_FALSE(look->enemyColours.empty());
    EXPECT_EQ(c.GetComponent<engine::Animator>()->controller, "creature");
  }
}

TEST_F(LooksContent, AnEggCountsItsLevelInPipsAndItsBarHangsJustOverItsCreature) {
  for (int level = 1; level <= 9; ++level) {
    engine::GameObject& piece = Piece(level);
    engine::GameObject& egg = *piece.GetComponent<DragAndDrop>()->selfEgg.Get();
    int pips = 0;
    for (const engine::Transform* child : egg.transform.children())
      pips += child->gameObject().name.rfind("Pip ", 0) == 0;
    EXPECT_EQ(pips, level);

    std::multiset<Part> parts;
    float top = 0;
    PartsOf(Creature(level), true, parts, top);
    const engine::Transform* bar =
        piece.GetComponent<Zorbits>()->zorbitData.slider.Get()->transform().parent();
    const auto* hover = bar->gameObject().GetComponent<Slider_LookAt>();
    ASSERT_NE(hover, nullptr);
    // The creature's top over the unit's origin (its template stands at the origin).
    EXPECT_GT(hover->height, top) << "level " << level;
    EXPECT_LT(hover->height, top + 0.6f) << "level " << level << ": not floating off over the next unit";
  }
}

TEST_F(LooksContent, LevelsLieInLandsOfTheirOwnWithNothingTallBetweenTheRoads) {
  const std::vector<engine::Asset*> levels = world->assets().LoadAll("Levels");
  ASSERT_GE(levels.size(), 20u);
  std::set<std::tuple<long, long, long>> grounds;
  int checked = 0;
  for (int i = 1; i <= static_cast<int>(levels.size()); ++i) {
    engine::GameObject* level = world->assets().LoadTemplate("Prefabs/Levels/Level " + std::to_string(i));
    ASSERT_NE(level, nullptr) << i;
    const engine::Transform* kept = level->transform.Find("Scenery");
    ASSERT_NE(kept, nullptr) << "level " << i;
    // The level's file holds the designer's numbers; a played copy builds the ground and props.
    engine::GameObject* copy = engine::Instantiate(kept->gameObject());
    const engine::Transform* scenery = &copy->transform;
    const engine::Transform* ground = scenery->Find("Ground");
    ASSERT_NE(ground, nullptr) << "level " << i;
    const engine::Color g = ground->gameObject().GetComponent<engine::MeshRenderer>()->materials.at(0).color;
    grounds.insert({std::lround(g.r * 100), std::lround(g.g * 100), std::lround(g.b * 100)});
    int props = 0;
    for (const engine::Transform* p : scenery->children()) {
      if (p == ground) continue;
      ++props;
      std::multiset<Part> parts;
      float top = -1;
      PartsOf(p->gameObject(), false, parts, top);
      ASSERT_FALSE(parts.empty()) << "level " << i << ": " << p->gameObject().name;
      // Between the roads (the strips at |x| < 1.6 that are not road) only low things stand.
      if (std::fabs(p->position().x) < 1.6f) {
        EXPECT_LT(top, 0.4f) << "level " << i << ": " << p->gameObject().name;
      }
    }
    EXPECT_GE(props, 10) << "level " << i;
    engine::DestroyImmediate(copy);
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(levels.size()));
  EXPECT_GE(grounds.size(), 6u) << "the campaign crosses several lands";
}

}  // namespace
}  // namespace battletest

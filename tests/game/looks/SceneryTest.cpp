// A level's scenery, built by the game from its land, density and seed, is the one the content
// tool used to write into the level's file, prop for prop and bit for bit: names, places, turns,
// shapes, sizes and colours. old-generator.json holds what that tool (its scenery() of commit
// 949d1e5) wrote for a few lands, densities (a tie to even among them), seeds and road lengths;
// Tables/Scenery.json beside it is the scenery table as it stood then, so that a designer's edit
// of the lands leaves this check standing. And a level's content that cannot be laid out names
// its file and value.

#include "game/looks/Scenery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/scene/MeshRenderer.h"
#include "framework/FrameworkTypes.h"
#include "game/GameTypes.h"
#include "support/WorldFixture.h"

namespace {

using nlohmann::json;

std::uint32_t Bits(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

float F(const json& j) {
  return static_cast<float>(j.get<double>());
}

class SceneryTest : public support::WorldFixture {
 protected:
  SceneryTest() {
    RegisterGameTypes();
    contentRoot = std::string(MM_TEST_FIXTURES) + "/scenery";
    Rebuild();
  }

  // Compares `o` with the object the old file described, naming the path of the first difference.
  static void Same(const engine::GameObject& o, const json& old, const std::string& path) {
    const std::string at = path + "/" + old.at("name").get<std::string>();
    ASSERT_EQ(o.name, old.at("name").get<std::string>()) << at;
    const json p = old.value("position", json::array({0, 0, 0}));
    const engine::Vec3 lp = o.transform.localPosition;
    EXPECT_EQ(Bits(lp.x), Bits(F(p[0]))) << at << " x";
    EXPECT_EQ(Bits(lp.y), Bits(F(p[1]))) << at << " y";
    EXPECT_EQ(Bits(lp.z), Bits(F(p[2]))) << at << " z";
    const engine::Quat want =
        old.contains("rotation")
            ? engine::Quat::Euler(F(old["rotation"][0]), F(old["rotation"][1]), F(old["rotation"][2]))
            : engine::Quat::Identity();
    const engine::Quat got = o.transform.localRotation;
    EXPECT_TRUE(Bits(got.x) == Bits(want.x) && Bits(got.y) == Bits(want.y) && Bits(got.z) == Bits(want.z) &&
                Bits(got.w) == Bits(want.w))
        << at << " rotation";
    const auto* mesh = o.GetComponent<engine::MeshRenderer>();
    const json comps = old.value("components", json::array());
    ASSERT_EQ(mesh != nullptr, !comps.empty()) << at;
    if (mesh) {
      const json& m = comps.at(0);
      EXPECT_EQ(mesh->shape, m.at("shape").get<std::string>()) << at;
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bits((&mesh->size.x)[i]), Bits(F(m["size"][i]))) << at << " size " << i;
      ASSERT_EQ(mesh->materials.size(), 1u) << at;
      const json& c = m["materials"][0]["color"];
      const engine::Color& colour = mesh->materials[0].color;
      const float expected[4] = {F(c[0]), F(c[1]), F(c[2]), c.size() > 3 ? F(c[3]) : 1.0f};
      const float have[4] = {colour.r, colour.g, colour.b, colour.a};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(have[i]), Bits(expected[i])) << at << " colour " << i;
    }
    const json children = old.value("children", json::array());
    ASSERT_EQ(o.transform.children().size(), children.size()) << at;
    for (std::size_t i = 0; i < children.size(); ++i)
      Same(o.transform.children()[i]->gameObject(), children[i], at);
  }
};

TEST_F(SceneryTest, BuildsTheScenery_TheContentToolWroteForTheSameNumbers) {
  std::ifstream file(contentRoot + "/old-generator.json");
  ASSERT_TRUE(file) << "the fixture";
  const json cases = json::parse(file).at("cases");
  ASSERT_GE(cases.size(), 5u);
  auto* data = dynamic_cast<SceneryData*>(world->assets().Load("Tables/Scenery"));
  ASSERT_NE(data, nullptr);
  for (const json& c : cases) {
    SCOPED_TRACE(c.at("land").get<std::string>() + " " + std::to_string(c.at("seed").get<std::int64_t>()));
    world->BeginBatch();
    engine::GameObject* o = Object("Scenery");
    auto* scenery = o->AddComponent<Scenery>();
    scenery->land = c["land"].get<std::string>();
    scenery->density = c["density"].get<double>();
    scenery->seed = c["seed"].get<std::int32_t>();
    scenery->roadEnd = c["roadEnd"].get<double>();
    scenery->between = {-1.1, 1.1};
    scenery->data = data;
    world->EndBatch();  // its Awake builds it
    ASSERT_TRUE(scenery->built());
    Same(*o, c.at("scenery"), "");
    engine::DestroyImmediate(o);
  }
}

TEST_F(SceneryTest, NumbersSetInCodeThatCannotBeLaidOutBuildNothing) {
  auto* data = dynamic_cast<SceneryData*>(world->assets().Load("Tables/Scenery"));
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* land;
    double density;
  };
  // A density below nothing would walk away from the road's end for ever; one far too thick
  // would place props by the million.
  for (const Case& c : {Case{"meadow", -1}, Case{"meadow", 0}, Case{"meadow", 1e6}, Case{"moon", 1}}) {
    SCOPED_TRACE(std::string(c.land) + " " + std::to_string(c.density));
    world->BeginBatch();
    engine::GameObject* o = Object("Scenery");
    auto* scenery = o->AddComponent<Scenery>();
    scenery->land = c.land;
    scenery->density = c.density;
    scenery->roadEnd = 18;
    scenery->data = data;
    world->EndBatch();
    EXPECT_FALSE(scenery->built());
    EXPECT_TRUE(o->transform.children().empty());
    engine::DestroyImmediate(o);
  }
}

struct BadScenery {
  const char* file;
  const char* pointer;
  const char* value;
  const char* message;  // the start of the error's text
};

class SceneryContent : public support::WorldFixture, public ::testing::WithParamInterface<BadScenery> {
 protected:
  SceneryContent() {
    Vandrel::Core::RegisterFrameworkTypes();
    RegisterGameTypes();
    contentRoot = MM_ASSETS_DIR;
    Rebuild();
  }
};

constexpr const char* kLevel = "Prefabs/Levels/Level 1.json";
constexpr const char* kScenery = "/object/children/3/components/0";

const BadScenery kBad[] = {
    {kLevel, "/land", "\"moon\"",
     "Prefabs/Levels/Level 1.json: /object/children/3/components/0/land: is one of the lands of "
     "Tables/Scenery "
     "(meadow, "},
    {kLevel, "/density", "0",
     "Prefabs/Levels/Level 1.json: /object/children/3/components/0/density: is more than 0"},
    {kLevel, "/density", "90",
     "Prefabs/Levels/Level 1.json: /object/children/3/components/0/density: places more than 2000 props"},
    {kLevel, "/seed", "-3",
     "Prefabs/Levels/Level 1.json: /object/children/3/components/0/seed: is 0 or more"},
    {kLevel, "/roadEnd", "\"far\"",
     "Prefabs/Levels/Level 1.json: /object/children/3/components/0/roadEnd: expected a number"},
    {"Tables/Scenery.json", "/lands/0/props/1", "\"oak\"",
     "Tables/Scenery.json: /lands/0/props/1: names no prop of /props: \"oak\""},
    {"Tables/Scenery.json", "/props/0/parts/0/paint", "\"bark\"",
     "Tables/Scenery.json: /props/0/parts/0/paint: is leaf"},
    {"Tables/Scenery.json", "/props/0/parts/0/size", "[1, 2]",
     "Tables/Scenery.json: /props/0/parts/0/size: expected"},
    {"Tables/Scenery.json", "/beside/gapFrom", "0",
     "Tables/Scenery.json: /beside/gapFrom: the gap between two props"},
};

TEST_P(SceneryContent, ALevelThatCannotBeLaidOutNamesItsFileAndValue) {
  const BadScenery& bad = GetParam();
  const std::string pointer =
      std::string(bad.file) == kLevel ? std::string(kScenery) + bad.pointer : std::string(bad.pointer);
  world->assets().SetOverride(bad.file, pointer, bad.value);
  try {
    world->assets().LoadTemplate("Prefabs/Levels/Level 1");
    ADD_FAILURE() << "loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(bad.message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenery, SceneryContent, ::testing::ValuesIn(kBad));

}  // namespace

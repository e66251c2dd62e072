// The scene's pixels under a budget: the screen's own where the budget allows them, else the
// screen scaled down evenly by the tighter limit, the pixel ratio's or the count's.

#include <gtest/gtest.h>

#include "render/SceneTarget.h"

namespace scene_budget {
namespace {

using render::SceneBudget;
using render::SceneSize;
using render::SceneSizeFor;

SceneBudget Page(double ratio) {
  return render::PageBudget(ratio);
}

TEST(SceneBudget, ScalesTheSceneByTheTighterLimit) {
  struct Case {
    const char* screen;
    int width, height;
    SceneBudget budget;
    SceneSize scene;
  };
  const Case cases[] = {
      // No budget: the window and the pictures, whatever the size.
      {"no budget", 1170, 2532, {}, {1170, 2532}},
      {"no budget, ratio 3", 1170, 2532, {3, 0, 0}, {1170, 2532}},
      // Phones at 2 and under are within both limits.
      {"phone at 2", 720, 1600, Page(2), {720, 1600}},
      {"large phone at 2", 860, 1864, Page(2), {860, 1864}},
      {"largest phone at 2", 880, 1912, Page(2), {880, 1912}},
      {"phone at 1", 360, 800, Page(1), {360, 800}},
      // Phones at 3: the ratio is the tighter limit (1.32 and 1.15 million pixels).
      {"phone at 3", 1170, 2532, Page(3), {780, 1688}},
      {"1080 x 2400 at 3", 1080, 2400, Page(3), {720, 1600}},
      {"phone at 2.625", 1080, 2337, Page(2.625), {822, 1780}},
      // Many pixels at 2 or under: the count is (a tablet's column, a large window).
      {"tablet at 2", 1536, 2048, Page(2), {1129, 1505}},
      {"desktop at 1", 1440, 3120, Page(1), {885, 1919}},
      // Exactly at a limit is within it.
      {"1.7 million at 1", 850, 2000, Page(1), {850, 2000}},
      {"a row more at 1", 850, 2001, Page(1), {849, 2000}},
      // Degenerate screens keep a pixel.
      {"empty", 0, 0, Page(3), {1, 1}},
  };
  for (const Case& c : cases) {
    const SceneSize got = SceneSizeFor(c.width, c.height, c.budget);
    EXPECT_EQ(got.width, c.scene.width) << c.screen;
    EXPECT_EQ(got.height, c.scene.height) << c.screen;
    if (c.budget.mostPixels > 0) {
      EXPECT_LE(static_cast<double>(got.width) * got.height, c.budget.mostPixels) << c.screen;
    }
  }
}

}  // namespace
}  // namespace scene_budget

// The main menu on a phone at a pixel ratio of 3 (1170 x 2532), drawn with the page's budget: the
// scene at a ratio of 2 (780 x 1688) stretched over the screen, the canvas over it at every
// pixel. The canvas's keys and their labels are the very pixels drawn without a budget; the scene
// around them is the same picture at fewer pixels, so it differs a little, and only a little. In
// a column of a wider screen too, its sides as they were.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/GlWindow.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "app/session/Runner.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "render/Renderer.h"
#include "support/DefaultContent.h"

namespace scene_budget_picture {
namespace {

constexpr int kWidth = 1170, kHeight = 2532;  // the world's screen
constexpr int kSide = 200;                    // beside the column, in the wider case
constexpr int kBufferWidth = kWidth + 2 * kSide;

struct Picture {
  std::vector<std::uint8_t> rgb;  // kBufferWidth x kHeight, the top row first
  int At(int x, int y, int channel) const {
    return rgb[(static_cast<std::size_t>(kHeight - 1 - y) * kBufferWidth + static_cast<std::size_t>(x)) * 3 +
               static_cast<std::size_t>(channel)];
  }
};

class SceneBudgetPictureTest : public ::testing::TestWithParam<bool> {
 protected:
  static headless::RunOptions Options() { return DefaultContentInMemory(kWidth, kHeight); }
  // The menu, in the lower left of the buffer or in a column at its middle.
  Picture Draw(const render::SceneBudget& budget, bool column) {
    renderer_.SetSceneBudget(budget);
    renderer_.ForgetMotion();
    // Whatever the last picture left beside it.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (column)
      renderer_.Draw(*runner_.world(), kBufferWidth, kHeight,
                     {nullptr, kSide, 0, kWidth, kHeight, {0.2f, 0.3f, 0.4f, 1}});
    else
      renderer_.Draw(*runner_.world(), kWidth, kHeight);
    glFinish();
    return {desktop::ReadFramebuffer(kBufferWidth, kHeight)};
  }

  const bool offscreen_ = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
  desktop::SdlSession sdl_{false};
  desktop::GlWindow window_{{"scene budget test", kBufferWidth, kHeight, false, false}};
  render::Renderer renderer_;
  std::ostringstream trace_, diagnostics_;
  headless::Runner runner_{Options(), trace_};
};

TEST_P(SceneBudgetPictureTest, TheCanvasIsDrawnAtEveryPixelOverASceneAtFewer) {
  const bool column = GetParam();
  const int x0 = column ? kSide : 0;
  renderer_.Init(render::Renderer::DefaultFontPath());
  ASSERT_EQ(runner_.RunScript("boot SampleScene\nframes 1\n", diagnostics_), 0) << diagnostics_.str();

  const Picture full = Draw({}, column);
  EXPECT_EQ(renderer_.stats().sceneWidth, kWidth);
  const Picture budgeted = Draw(render::PageBudget(3), column);
  EXPECT_EQ(renderer_.stats().sceneWidth, 780);
  EXPECT_EQ(renderer_.stats().sceneHeight, 1688);

  // The menu's keys: the inside of each face, its label among it, is canvas alone.
  std::vector<engine::ScreenRect> keys;
  runner_.world()->ForEachObject([&](const engine::GameObject& o) {
    if (o.activeInHierarchy() && o.name.find("Button") != std::string::npos)
      if (const auto* rect = o.GetComponent<engine::RectTransform>()) keys.push_back(rect->ScreenRectangle());
  });
  ASSERT_FALSE(keys.empty());
  std::size_t keyPixels = 0, keyDiffering = 0, labelPixels = 0;
  std::vector<bool> inKey(static_cast<std::size_t>(kWidth) * kHeight, false);
  for (const engine::ScreenRect& r : keys) {
    // Clear of the rounded corners and the soft edge.
    const int left = static_cast<int>(r.x + r.height * 0.3f),
              right = static_cast<int>(r.x + r.width - r.height * 0.3f);
    const int bottom = static_cast<int>(r.y + r.height * 0.15f),
              top = static_cast<int>(r.y + r.height * 0.85f);
    for (int y = std::max(bottom, 0); y < std::min(top, kHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x) {
        inKey[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = true;
        ++keyPixels;
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && full.At(x0 + x, y, c) == budgeted.At(x0 + x, y, c);
        if (!same) ++keyDiffering;
        // A label's glyph: far from the face's colour at the key's middle row.
        const int face = full.At(x0 + left + 1, static_cast<int>(r.y + r.height * 0.5f), 0);
        if (std::abs(full.At(x0 + x, y, 0) - face) > 60) ++labelPixels;
      }
  }
  EXPECT_GT(keyPixels, 50000u);
  EXPECT_GT(labelPixels, 1000u) << "the keys' labels are among the pixels compared";
  EXPECT_EQ(keyDiffering, 0u) << "of " << keyPixels << " pixels of the keys";

  // The scene elsewhere: differs at its edges, close on the whole (the same picture, not moved,
  // not flipped).
  std::size_t sceneDiffering = 0;
  double sceneDifference = 0;
  std::size_t scenePixels = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (inKey[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)]) continue;
      int most = 0;
      for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(full.At(x0 + x, y, c) - budgeted.At(x0 + x, y, c)));
      sceneDiffering += most > 0;
      sceneDifference += most;
      ++scenePixels;
    }
  EXPECT_GT(sceneDiffering, 10000u) << "the scene was drawn at fewer pixels";
  EXPECT_LT(sceneDifference / static_cast<double>(scenePixels), 1.5) << "levels on average";

  // Beside the column, the sides' colour as without a budget.
  if (!column) return;
  for (const int x : {0, kSide - 1, kSide + kWidth, kBufferWidth - 1})
    for (const int y : {0, kHeight / 2, kHeight - 1})
      for (int c = 0; c < 3; ++c) EXPECT_EQ(budgeted.At(x, y, c), full.At(x, y, c)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(WholeAndColumn, SceneBudgetPictureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Column" : "Whole";
                         });

}  // namespace
}  // namespace scene_budget_picture

// Text in a box: the size a label is drawn at so that it fits its box (never larger than asked,
// never below a third of it), the block it makes there, and a prefix drawn before the text.

#include <gtest/gtest.h>

#include <string>

#include "render/Font.h"
#include "render/Renderer.h"
#include "render/UiBatch.h"

namespace {

using render::Font;
using render::UiBatch;
using render::UiRect;

class TextFitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new Font;
    font_->Load(render::Renderer::DefaultFontPath(), 64);
  }
  static void TearDownTestSuite() { delete font_; }
  static Font* font_;
};
Font* TextFitTest::font_ = nullptr;

// The box of an area's label, in its units.
constexpr UiRect kArea{-60, -60, 60, 60};

TEST_F(TextFitTest, ALabelIsDrawnAtTheLargestSizeUpToTheAskedThatFitsItsBox) {
  struct Case {
    const char* text;
    float size;
    UiRect box;
    bool shrinks;
  };
  const Case cases[] = {
      {"$20", 34, kArea, false},                    // short: as asked
      {"LEVEL 1 $20", 34, kArea, false},            // wraps to two lines and fits
      {"BUY AREA $1000", 34, kArea, false},         // three lines
      {"UPGRADE LEVEL 9 $12800", 34, kArea, true},  // "$12800" and "UPGRADE" are wider than the box
      {"MAX UPGRADE", 34, kArea, true},
      {"UPGRADE", 60, {-110, -70, 110, 70}, true},  // a HUD key's label in a smaller key
      {"PROGRESS CANNOT BE SAVED", 44, {-480, -40, 480, 40}, false},
      {"LEVEL COMPLETE", 84, {-450, -80, 450, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const float size = UiBatch::FittedSize(*font_, c.text, c.size, c.box);
    const UiRect block = UiBatch::Extent(*font_, c.text, c.size, c.box);
    EXPECT_LE(size, c.size);
    EXPECT_EQ(size < c.size, c.shrinks) << "drawn at " << size;
    // The block is inside the box and centred in it.
    EXPECT_GE(block.x0, c.box.x0 - 0.01f);
    EXPECT_LE(block.x1, c.box.x1 + 0.01f);
    EXPECT_GE(block.y0, c.box.y0 - 0.01f);
    EXPECT_LE(block.y1, c.box.y1 + 0.01f);
    EXPECT_NEAR(block.cx(), c.box.cx(), 0.01f);
    EXPECT_NEAR(block.cy(), c.box.cy(), 0.01f);
    if (c.shrinks) {
      // Not needlessly small: a tenth larger would not fit.
      EXPECT_LT(UiBatch::FittedSize(*font_, c.text, size * 1.1f, c.box), size * 1.1f);
    }
  }
}

TEST_F(TextFitTest, TextWithNoBoxOrNoHeightIsNeverResized) {
  EXPECT_EQ(UiBatch::FittedSize(*font_, "A VERY LONG LINE OF TEXT INDEED", 40, {}), 40);
  EXPECT_EQ(UiBatch::FittedSize(*font_, "A VERY LONG LINE OF TEXT INDEED", 40, {0, 0, 50, 0}), 40);
  EXPECT_EQ(UiBatch::FittedSize(*font_, "", 40, kArea), 40);
}

TEST_F(TextFitTest, NoBoxIsTooSmallToDrawInButTheTypeStopsAtAThird) {
  const float size = UiBatch::FittedSize(*font_, "SUPERCALIFRAGILISTIC", 60, {0, 0, 10, 10});
  EXPECT_FLOAT_EQ(size, 20);
}

TEST_F(TextFitTest, APrefixIsDrawnBeforeTheTextAsOneLabel) {
  UiBatch plain, prefixed;
  plain.Text(*font_, "$310", 56, {1, 1, 1, 1}, {0, 0, 300, 110});
  prefixed.Text(*font_, "310", 56, {1, 1, 1, 1}, {0, 0, 300, 110}, "$");
  ASSERT_EQ(prefixed.vertices().size(), plain.vertices().size());
  for (std::size_t i = 0; i < plain.vertices().size(); ++i) {
    EXPECT_FLOAT_EQ(prefixed.vertices()[i].x, plain.vertices()[i].x);
    EXPECT_FLOAT_EQ(prefixed.vertices()[i].y, plain.vertices()[i].y);
    EXPECT_FLOAT_EQ(prefixed.vertices()[i].u, plain.vertices()[i].u);
  }
}

}  // namespace

// Upgrade mode read on a small phone (360 pixels wide): every area's upgrade price, gold where the
// money reaches it and grey where it does not, stands out from what lies behind it by the 4.5 : 1
// that text needs (WCAG AA), in lines of at least 10.5 pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "LabelBoxes.h"
#include "PngImage.h"
#include "app/desktop/DesktopApp.h"
#include "app/session/Runner.h"
#include "support/TempDir.h"

// Named: the unity build puts this file beside others with their own Rgb and helpers.
namespace upgrade_mode_look {
namespace {

using desktop_test::LabelBox;
using desktop_test::PngImage;
using desktop_test::Rgb;

double Linear(int channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const Rgb& a, const Rgb& b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The commonest colour of a block of the picture: what lies behind its label.
Rgb Behind(const PngImage& image, const engine::ScreenRect& box) {
  std::unordered_map<int, int> counts;
  int most = 0, key = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      const Rgb p = image.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const int k = p.r << 16 | p.g << 8 | p.b;
      if (++counts[k] > most) most = counts[k], key = k;
    }
  return {key >> 16, (key >> 8) & 255, key & 255};
}

TEST(UpgradeModeLook, EveryUpgradePriceReadsOnItsAreaOnASmallPhone) {
  support::TempDir folder;
  desktop::DesktopOptions options;
  options.run.assetsDir = MM_ASSETS_DIR;
  options.run.memory = true;
  options.run.screenWidth = 360;
  options.run.screenHeight = 780;
  // A full board, some areas upgraded, one at the top, and money for the cheapest upgrades only.
  options.script = R"(pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref tutorialUpgradeIndex 1
pref activeAreas 8
pref buyAreasCount 6
pref state_0 3
pref state_1 2
pref state_5 9
pref money $(Tables/UpgradeData.json#/datas/0/price)
boot SampleScene
frames 1
click "Start Button"
frames 2
click "Upgrade Button"
frames 3
)";
  options.screenshotPath = (folder.path() / "shot.png").string();
  std::ostringstream trace, diagnostics;
  std::vector<LabelBox> labels;
  const int status = desktop::RunScreenshot(options, trace, diagnostics, [&](headless::Runner& runner) {
    labels = desktop_test::ShownLabels(*runner.world());
  });
  ASSERT_EQ(status, 0) << diagnostics.str();
  const PngImage image(options.screenshotPath);
  int gold = 0, grey = 0, top = 0;
  float smallest = 1e9f;
  for (const LabelBox& l : labels) {
    if (!l.inScene || l.name.find("Upgrade Text") == std::string::npos) continue;
    const Rgb ink{desktop_test::Channel(l.color.r), desktop_test::Channel(l.color.g),
                  desktop_test::Channel(l.color.b)};
    const Rgb behind = Behind(image, l.box);
    const double ratio = Contrast(ink, behind);
    EXPECT_GE(ratio, 4.5) << Describe(l) << " on " << behind.r << "," << behind.g << "," << behind.b;
    if (l.text.find('$') == std::string::npos)
      ++top;
    else if (ink.r > ink.b + 60)
      ++gold;
    else
      ++grey;
    smallest = std::min(smallest, l.lineHeight);
  }
  EXPECT_EQ(gold + grey + top, 8) << "every area's upgrade label";
  EXPECT_GT(gold, 0);
  EXPECT_GT(grey, 0);
  EXPECT_EQ(top, 1);
  // The far row's lines were 9.6 pixels, the near row's 10.6; now the label has its whole area.
  EXPECT_GE(smallest, 10.5f);
}

}  // namespace
}  // namespace upgrade_mode_look

// The README's key screens (docs/NAME.mm through the screenshot mode) at a third of the phone's
// pixels, and the board on a 9:16 and a 9:20 phone and a 3:4 tablet, each checked for a picture a
// player could use rather than pixel for pixel: not blank, the screen's own button there in its
// colour, every button and label on the screen, every label drawn in its colour where the layout
// puts it, and no two labels of the canvas over each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "LabelBoxes.h"
#include "PngImage.h"
#include "app/desktop/DesktopApp.h"
#include "app/session/Runner.h"
#include "app/session/ScreenFit.h"
#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/board/BuyState.h"
#include "game/match/FightList.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

using desktop_test::LabelBox;
using desktop_test::PngImage;

struct KeyScreen {
  const char* script;  // in docs/
  int width, height;
  const char* button;  // the button that this screen is about
  bool sceneDimmed;    // a panel dims the board, so the board's labels are not their colour
};

// Two lists, each its own process: past about twenty GL windows in one process the leak checker of
// the sanitized build crashes at exit on the driver's thread-local storage.
const KeyScreen kPhoneScreens[] = {
    {"menu", 360, 780, "Start Button", true},     {"board", 360, 780, "Upgrade Button", false},
    {"fight", 360, 780, "Exit Button", false},    {"upgrade", 360, 780, "Done Button", false},
    {"win", 360, 780, "Next Level Button", true}, {"loss", 360, 780, "Retry Button", true},
    {"lesson", 360, 780, "Exit Button", false},   {"board", 360, 640, "Upgrade Button", false},
    {"board", 360, 800, "Upgrade Button", false}, {"board", 384, 512, "Upgrade Button", false},
};

// A tablet at a pixel ratio of 1, the page's small phone, and a laptop and a monitor, which show
// the game in a portrait column of their height.
const KeyScreen kOtherScreens[] = {
    {"menu", 768, 1024, "Start Button", true},     {"pause", 768, 1024, "Resume Button", true},
    {"loss", 768, 1024, "Retry Button", true},     {"board", 768, 1024, "Upgrade Button", false},
    {"lesson", 768, 1024, "Exit Button", false},   {"menu2", 360, 800, "Start Button", true},
    {"pause", 360, 800, "Resume Button", true},    {"menu", 1280, 720, "Start Button", true},
    {"board", 1280, 720, "Upgrade Button", false}, {"loss", 1280, 720, "Retry Button", true},
    {"pause", 1280, 720, "Resume Button", true},   {"board", 1920, 1080, "Upgrade Button", false},
};

// Screens the README has no picture of.
const std::unordered_map<std::string, std::string> kOwnScripts = {
    {"pause",
     "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
     "pref tutorialRoadIndex 1\nboot SampleScene\nframes 1\nclick \"Start Button\"\nframes 5\n"
     "click \"Pause Button\"\nframes 2\n"},
    {"menu2",
     "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
     "pref tutorialRoadIndex 1\npref levelindex 1\npref levelnum 2\nboot SampleScene\nframes 30\n"},
};

std::string ReadDocsScript(const std::string& name) {
  if (auto own = kOwnScripts.find(name); own != kOwnScripts.end()) return own->second;
  std::ifstream in(std::filesystem::path(MM_ASSETS_DIR) / ".." / "docs" / (name + ".mm"));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ShownButton {
  std::string name;
  engine::ScreenRect rect;
  engine::Color color;
};

bool UnderCanvas(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform; t; t = t->parent())
    if (t->gameObject().GetComponent<engine::Canvas>()) return true;
  return false;
}

// The screen box of everything drawn under `o` (its shapes' corners through the main camera).
engine::ScreenRect ProjectedBox(const engine::GameObject& o) {
  const engine::Camera* camera = engine::Camera::main();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  std::vector<const engine::GameObject*> stack{&o};
  while (!stack.empty()) {
    const engine::GameObject* at = stack.back();
    stack.pop_back();
    if (!at->activeInHierarchy()) continue;
    if (const auto* mesh = at->GetComponent<engine::MeshRenderer>(); mesh && camera)
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) {
            const engine::Vec3 p = camera->WorldToScreenPoint(
                at->transform.TransformPoint({x * mesh->size.x, y * mesh->size.y, z * mesh->size.z}));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
          }
    for (const engine::Transform* child : at->transform.children()) stack.push_back(&child->gameObject());
  }
  if (x1 < x0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

struct SceneThing {
  std::string name;
  engine::ScreenRect box;
};

// What the canvas must leave in view: the shown buy areas and the enemy's flags.
std::vector<SceneThing> BoardThings() {
  std::vector<SceneThing> out;
  if (BuyState* board = BuyState::Instance())
    for (const auto& area : board->buyAreas)
      if (const engine::GameObject* o = area.Get(); o && o->activeInHierarchy())
        out.push_back({o->name, ProjectedBox(*o)});
  if (FightList* fights = FightList::Instance())
    for (const auto& road : fights->roadsList)
      if (const engine::GameObject* flag = road.enemyFlag.Get(); flag && flag->activeInHierarchy())
        out.push_back({"the enemy flag " + flag->name, ProjectedBox(*flag)});
  return out;
}

std::vector<ShownButton> ShownButtons(const engine::World& world) {
  std::vector<ShownButton> out;
  std::vector<const engine::GameObject*> stack;
  world.ForEachObject([&](const engine::GameObject& o) {
    const auto* button = o.GetComponent<engine::Button>();
    const auto* image = o.GetComponent<engine::Image>();
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (button && image && rect && o.activeInHierarchy() && button->isActiveAndEnabled() &&
        image->enabled() && UnderCanvas(o))
      out.push_back({o.name, rect->ScreenRectangle(), image->color});
  });
  return out;
}

// The share of the picture its commonest colour covers, and how many colours it has (to 4 bits a
// channel).
void Colours(const PngImage& image, float& commonest, int& distinct) {
  std::unordered_map<int, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const desktop_test::Rgb p = image.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      ++counts[(p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4)];
    }
  int most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  commonest = static_cast<float>(most) / static_cast<float>(image.width() * image.height());
  distinct = static_cast<int>(counts.size());
}

int Distance(const desktop_test::Rgb& a, const desktop_test::Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The share of a label's block that its type covers: pixels well on the way from the block's
// commonest colour (what lies behind) to the label's colour. Small type is thin and soft, so its
// pixels seldom reach the colour itself.
float Inked(const PngImage& image, const engine::ScreenRect& box, const engine::Color& color) {
  const desktop_test::Rgb ink{desktop_test::Channel(color.r), desktop_test::Channel(color.g),
                              desktop_test::Channel(color.b)};
  std::vector<desktop_test::Rgb> pixels;
  std::unordered_map<int, int> counts;
  int most = 0, key = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      const desktop_test::Rgb p = image.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      pixels.push_back(p);
      const int k = (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3);
      if (++counts[k] > most) most = counts[k], key = k;
    }
  if (pixels.empty()) return 0;
  const desktop_test::Rgb behind{(key >> 10) << 3, ((key >> 5) & 31) << 3, (key & 31) << 3};
  const int apart = Distance(behind, ink);
  int inked = 0;
  for (const desktop_test::Rgb& p : pixels) inked += Distance(p, ink) * 5 < apart * 3;
  return static_cast<float>(inked) / static_cast<float>(pixels.size());
}

// One picture a case, so that they are taken side by side.
class KeyScreensTest : public testing::TestWithParam<KeyScreen> {};

void PrintTo(const KeyScreen& s, std::ostream* os) {
  *os << s.script << "_" << s.width << "x" << s.height;
}

TEST_P(KeyScreensTest, IsAPictureAPlayerCanRead) {
  const KeyScreen screen = GetParam();
  {
    const std::string where = std::string(screen.script) + " at " + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height);
    support::TempDir folder;
    desktop::DesktopOptions options;
    options.run.assetsDir = MM_ASSETS_DIR;
    options.run.memory = true;
    options.run.screenWidth = screen.width;
    options.run.screenHeight = screen.height;
    options.script = ReadDocsScript(screen.script);
    ASSERT_FALSE(options.script.empty()) << where;
    options.screenshotPath = (folder.path() / "shot.png").string();
    std::ostringstream trace, diagnostics;
    std::vector<ShownButton> buttons;
    std::vector<LabelBox> labels;
    std::vector<SceneThing> things;
    engine::Color sides{};
    const int status = desktop::RunScreenshot(options, trace, diagnostics, [&](headless::Runner& runner) {
      buttons = ShownButtons(*runner.world());
      labels = desktop_test::ShownLabels(*runner.world());
      things = BoardThings();
      sides = desktop::PillarColour(*runner.world());
    });
    ASSERT_EQ(status, 0) << where << ": " << diagnostics.str();
    const PngImage full(options.screenshotPath);
    ASSERT_EQ(full.width(), screen.width) << where;
    ASSERT_EQ(full.height(), screen.height) << where;
    // The world's screen: all of the picture, or the column in its middle with the sides filled.
    const desktop::ScreenFit fit = desktop::FitScreen(screen.width, screen.height);
    if (fit.Pillarboxed()) {
      EXPECT_GE(fit.x, 1) << where;
      for (const float x :
           {0.5f, static_cast<float>(fit.x) - 1.5f, static_cast<float>(fit.x + fit.width) + 1.5f,
            static_cast<float>(screen.width) - 0.5f})
        for (const float y :
             {0.5f, static_cast<float>(screen.height) * 0.5f, static_cast<float>(screen.height) - 0.5f})
          EXPECT_TRUE(desktop_test::Near(full.At(x, y), sides, 8))
              << where << ": the side at " << x << ", " << y;
    }
    const PngImage image = full.Cut(fit.x, fit.y, fit.width, fit.height);
    const float w = static_cast<float>(fit.width), h = static_cast<float>(fit.height);

    float commonest = 0;
    int distinct = 0;
    Colours(image, commonest, distinct);
    EXPECT_LT(commonest, 0.6f) << where << ": mostly one colour";
    EXPECT_GE(distinct, 40) << where << ": too few colours for a scene and its UI";

    bool found = false;
    for (const ShownButton& b : buttons) {
      found |= b.name == screen.button;
      EXPECT_TRUE(desktop_test::Inside(b.rect, w, h)) << where << ": " << b.name << " is off the screen";
      // The face below the label, above the key's darker lip.
      const float x = b.rect.x + b.rect.width * 0.5f, y = b.rect.y + b.rect.height * 0.17f;
      const desktop_test::Rgb p = image.At(x, y);
      EXPECT_TRUE(desktop_test::Near(p, b.color, 8))
          << where << ": " << b.name << " at " << x << ", " << y << " is " << p.r << "," << p.g << "," << p.b;
    }
    EXPECT_TRUE(found) << where << ": no " << screen.button;

    ASSERT_FALSE(labels.empty()) << where;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const LabelBox& a = labels[i];
      EXPECT_TRUE(desktop_test::Inside(a.box, w, h)) << where << ": off the screen: " << Describe(a);
      if (!a.inScene || !screen.sceneDimmed) {
        // Type covers a fair part of its block: capitals about a fifth of it, thin small type less.
        const float inked = Inked(image, a.box, a.color);
        EXPECT_GT(inked, 0.06f) << where << ": not drawn in its colour: " << Describe(a);
      }
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        const LabelBox& b = labels[j];
        if (a.inScene || b.inScene || a.popup || b.popup) continue;
        EXPECT_FALSE(desktop_test::Overlap(a.box, b.box))
            << where << ": " << Describe(a) << " overlaps " << Describe(b);
      }
      // The canvas's words leave the board's areas and the enemy's flags in view.
      if (!a.inScene && !a.popup) {
        for (const SceneThing& t : things)
          EXPECT_FALSE(desktop_test::Overlap(a.box, t.box))
              << where << ": " << Describe(a) << " lies over " << t.name;
      }
    }
    for (const ShownButton& b : buttons)
      for (const SceneThing& t : things)
        EXPECT_FALSE(desktop_test::Overlap(b.rect, t.box))
            << where << ": " << b.name << " lies over " << t.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, KeyScreensTest, testing::ValuesIn(kPhoneScreens), support::CaseName());
INSTANTIATE_TEST_SUITE_P(OtherScreens, KeyScreensTest, testing::ValuesIn(kOtherScreens), support::CaseName());

}  // namespace

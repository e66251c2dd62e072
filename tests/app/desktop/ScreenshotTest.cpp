// The screenshot mode as the issue asks: a short script (boot, the first lesson, one egg bought),
// then one frame in a PNG, checked at the screen points of known objects for the colours that the
// content gives them. The points come from the engine's own camera, not from numbers written here.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "LabelBoxes.h"
#include "PngImage.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/Screenshot.h"
#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"
#include "game/tutorial/TutorialFinger.h"
#include "render/Lighting.h"
#include "support/TempDir.h"

namespace {

using desktop_test::PngImage;

constexpr const char* kScript = R"(boot SampleScene
frames 1
click "Start Button"
frames 5
tap area 0
frames 30
)";

struct Expectation {
  std::string what;
  engine::Vec3 screen;  // where to look
  engine::Color color;  // what should be there
};

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    png_ = (folder_.path() / "screenshot.png").string();
    options_.run.assetsDir = MM_ASSETS_DIR;
    options_.run.memory = true;
    options_.script = kScript;
    options_.screenshotPath = png_;
  }
  support::TempDir folder_;
  std::string png_;
  engine::ScreenRect finger_{};  // the lesson finger's rectangle, if shown
  desktop::DesktopOptions options_;
  std::ostringstream trace_, diagnostics_;
};

engine::GameObject& Area(int i) {
  BuyState* board = BuyState::Instance();
  EXPECT_NE(board, nullptr);
  engine::GameObject* area = board->buyAreas.at(static_cast<std::size_t>(i)).Get();
  EXPECT_NE(area, nullptr);
  return *area;
}

// A point of a box's top face, in the world: its middle, or towards a corner by fractions of its sides.
engine::Vec3 TopOf(const engine::GameObject& o, float x = 0, float z = 0) {
  const auto* mesh = o.GetComponent<engine::MeshRenderer>();
  return o.transform.TransformPoint({x * mesh->size.x, mesh->size.y * 0.5f, z * mesh->size.z});
}

TEST_F(ScreenshotTest, TheBoardAfterTheFirstEggShowsTheContentsColoursWhereTheCameraPutsThem) {
  std::vector<Expectation> spots;
  engine::ScreenRect caption{};
  engine::Color captionColor{};
  std::string captionText;
  engine::ScreenRect label{};
  engine::Color labelColor{};
  int width = 0, height = 0;

  const int status = desktop::RunScreenshot(options_, trace_, diagnostics_, [&](headless::Runner& runner) {
    engine::World& world = *runner.world();
    width = world.screen().width;
    height = world.screen().height;
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 up{0, 1, 0};

    // An owned area with nothing on it shows its art's colour on top, lit from above (away from its
    // price, which lies in the middle).
    engine::GameObject& free = Area(1);
    ASSERT_EQ(free.GetComponent<MergeState>()->zorbits.Get(), nullptr);
    const auto* holder = free.GetComponent<BuyAreaHolder>();
    engine::GameObject* art = holder->Art.Get();
    ASSERT_NE(art, nullptr);
    ASSERT_TRUE(art->activeInHierarchy());
    const engine::Color artColor = art->GetComponent<engine::MeshRenderer>()->materials.at(0).color;
    spots.push_back({"the free area's art", camera->WorldToScreenPoint(TopOf(*art, 0.42f, 0.42f)),
                     render::Lighting::Lit(artColor, up)});

    // The egg bought on area 0: its top, where the sphere faces up.
    engine::GameObject& bought = Area(0);
    Zorbits* piece = bought.GetComponent<MergeState>()->zorbits.Get();
    ASSERT_NE(piece, nullptr) << "the tap on area 0 bought no egg";
    engine::Transform* egg = piece->transform().Find("Egg");
    ASSERT_NE(egg, nullptr);
    const auto* eggMesh = egg->gameObject().GetComponent<engine::MeshRenderer>();
    const engine::Vec3 eggTop = egg->TransformPoint({0, eggMesh->size.y * 0.49f, 0});
    spots.push_back({"the egg", camera->WorldToScreenPoint(eggTop),
                     render::Lighting::Lit(eggMesh->materials.at(0).color, up)});

    // The caption of the lesson that is on, on the canvas.
    TutorialFinger* tutorial = TutorialFinger::Instance();
    ASSERT_NE(tutorial, nullptr);
    engine::Text* text = tutorial->tutorialText.Get();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isActiveAndEnabled()) << "on a fresh device a lesson's caption is shown";
    captionText = text->text;
    // The lesson's finger touches area 1, its hand hanging over the ground in front of it.
    if (engine::GameObject* finger = tutorial->tutorialObject.Get())
      if (finger->activeInHierarchy())
        finger_ = finger->GetComponent<engine::RectTransform>()->ScreenRectangle();
    captionColor = text->color;
    caption = text->GetComponent<engine::RectTransform>()->ScreenRectangle();

    // The free area's price label, a text lying on the board.
    engine::Text* price = holder->levelText.Get();
    ASSERT_NE(price, nullptr);
    ASSERT_TRUE(price->isActiveAndEnabled());
    labelColor = price->color;
    for (const desktop_test::LabelBox& l : desktop_test::ShownLabels(world))
      if (l.name == "Board/Area 1/Level Text") label = l.box;
    ASSERT_GT(label.width, 0) << "the free area's price is laid out";
  });
  ASSERT_EQ(status, 0) << diagnostics_.str() << trace_.str();
  ASSERT_FALSE(HasFatalFailure());

  const PngImage image(png_);
  ASSERT_EQ(image.width(), width);
  ASSERT_EQ(image.height(), height);

  for (const Expectation& e : spots) {
    ASSERT_GT(e.screen.z, 0) << e.what << " is behind the camera";
    const desktop_test::Rgb p = image.At(e.screen.x, e.screen.y);
    EXPECT_TRUE(desktop_test::Near(p, e.color, 10))
        << e.what << " at (" << e.screen.x << ", " << e.screen.y << ") is " << p.r << "," << p.g << "," << p.b
        << ", not " << desktop_test::Channel(e.color.r) << "," << desktop_test::Channel(e.color.g) << ","
        << desktop_test::Channel(e.color.b);
  }

  // A text is there when its own colour fills a fair part of its box, and not the box beside it.
  ASSERT_FALSE(captionText.empty());
  const int inCaption = image.CountNear(caption.x, caption.y, caption.x + caption.width,
                                        caption.y + caption.height, captionColor, 8);
  const int belowCaption = image.CountNear(caption.x, caption.y - caption.height, caption.x + caption.width,
                                           caption.y, captionColor, 8);
  EXPECT_GT(inCaption, 40 * static_cast<int>(captionText.size())) << "the caption \"" << captionText << "\"";
  EXPECT_LT(belowCaption, inCaption / 20);

  // The price is drawn in its box, and the ground in front of the area has none of its colour.
  const int onLabel =
      image.CountNear(label.x, label.y, label.x + label.width, label.y + label.height, labelColor, 8);
  // Beside the finger's hand, which is as white as the price.
  const float handFrom = std::max(label.x, finger_.x),
              handTo = std::min(label.x + label.width, finger_.x + finger_.width);
  int belowLabel = image.CountNear(label.x, label.y - 2 * label.height, label.x + label.width,
                                   label.y - label.height, labelColor, 8);
  if (handTo > handFrom)
    belowLabel -=
        image.CountNear(handFrom, label.y - 2 * label.height, handTo, label.y - label.height, labelColor, 8);
  EXPECT_GT(onLabel, 60) << "the price label at (" << label.x << ", " << label.y << ")";
  EXPECT_LT(belowLabel, onLabel / 10);
}

TEST_F(ScreenshotTest, AScriptThatBootsNothingDrawsNothing) {
  options_.script = "frames 1\n";
  const int status = desktop::RunScreenshot(options_, trace_, diagnostics_);
  EXPECT_EQ(status, headless::kBadScript);
  EXPECT_NE(diagnostics_.str().find("nothing to draw"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(png_));
}

}  // namespace

// A picture is written whole or the write is an error naming the file: a full disk, a missing
// folder or a folder in the way never end in a cut PNG reported as saved.
TEST(WritePng, AWriteThatFailsIsAnErrorAndOneThatWorksReadsBack) {
  support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "taken.png");
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};  // 2 x 2
  struct Case {
    std::string path;
    bool written;
  } cases[] = {
      {(dir.path() / "ok.png").string(), true},
      {"/dev/full", false},
      {(dir.path() / "no" / "folder" / "x.png").string(), false},
      {(dir.path() / "taken.png").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      desktop::WritePng(c.path, 2, 2, rgb);
      EXPECT_TRUE(c.written) << "no error";
      PngImage png(c.path);
      ASSERT_EQ(png.width(), 2);
      EXPECT_EQ(png.At(0.5f, 1.5f).r, 255) << "the top row first";
      EXPECT_EQ(png.At(1.5f, 0.5f).g, 9);
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(c.written) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
}

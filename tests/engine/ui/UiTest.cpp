// Screen-space layout, sliders and images, the engine's types in content, the screen and display
// settings, and the navigation service.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/content/AssetStore.h"
#include "engine/core/Screen.h"
#include "engine/scene/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/NavMeshData.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::RectTransform;
using engine::ScreenRect;
using engine::Vec2;
using enginetest::EngineTest;

namespace {

// Returns an AssertionResult instead of a bool so that a failed EXPECT_TRUE prints both
// rectangles. The tolerance of a thousandth of a pixel absorbs float rounding from fractional
// anchors such as 66/2340. A NaN in any member fails too, since its comparison is false.
testing::AssertionResult SameRect(const ScreenRect& got, const ScreenRect& want) {
  constexpr float tolerance = 1e-3f;
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.width - want.width) <= tolerance && std::fabs(got.height - want.height) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << " x "
                                     << got.height << "), want (" << want.x << ", " << want.y << ", "
                                     << want.width << " x " << want.height << ")";
}

// The defaults describe a 100 by 100 element centred in its parent, so a case written as {} lands
// at (490, 1120) on a 1080 by 2340 screen: 540 - 50 and 1170 - 50.
struct Layout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
};

RectTransform* AddRect(GameObject& o, const Layout& l) {
  auto* r = o.AddComponent<RectTransform>();
  r->anchorMin = l.anchorMin;
  r->anchorMax = l.anchorMax;
  r->pivot = l.pivot;
  r->anchoredPosition = l.anchoredPosition;
  r->sizeDelta = l.sizeDelta;
  return r;
}

class UiTest : public EngineTest {
 protected:
  GameObject* MakeCanvas() {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // A canvas's own layout is never used: it is the whole screen.
    AddRect(*canvas, {{0.2f, 0.2f}, {0.3f, 0.3f}, {0, 0}, {55, 66}, {10, 10}});
    return canvas;
  }
};

// The expected rectangles follow one rule per axis. The size is the anchors' span of the parent
// plus sizeDelta, and the low edge is the parent's edge plus anchorMin's share of it, plus the
// anchored position, less pivot times sizeDelta. For the stretched margin case the width is 1080 -
// 40 = 1040 and the left edge is 0 - 0.5 * -40 = 20. For the top right corner the left edge is
// 1080 - 10 - 200 = 870.
TEST_F(UiTest, AnchorsPivotAndSizeLayOutAnElementInTheCanvas) {
  struct Case {
    const char* name;
    Layout layout;
    ScreenRect want;
  };
  const Case cases[] = {
      {"centred, own size", {}, {490, 1120, 100, 100}},
      {"stretched over the screen", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}, {0, 0, 1080, 2340}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -60}}, {20, 30, 1040, 2280}},
      {"stretched and moved", {{0, 0}, {1, 1}, {0, 0}, {15, -5}, {-40, 0}}, {15, -5, 1040, 2340}},
      {"bottom left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20, 200, 50}},
      {"top right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50}}, {870, 2270, 200, 50}},
      {"pivot at the top left", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {}, {100, 40}}, {540, 1130, 100, 40}},
      {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-80, 40}}, {40, 100, 1000, 40}},
      {"safe area below a notch",
       {{0, 66.0f / 2340}, {1, (66.0f + 2208) / 2340}, {0.5f, 0.5f}, {}, {0, 0}},
       {0, 66, 1080, 2208}},
  };
  GameObject* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* element = world->CreateObject("Element", canvas);
    RectTransform* rect = AddRect(*element, c.layout);
    EXPECT_TRUE(SameRect(rect->ScreenRectangle(), c.want));
    // The centre is the rectangle's middle, not the pivot's position; the corner cases, with
    // pivots at 0 or 1, tell the two apart.
    const Vec2 centre = rect->ScreenCenter();
    EXPECT_NEAR(centre.x, c.want.x + c.want.width / 2, 1e-3f);
    EXPECT_NEAR(centre.y, c.want.y + c.want.height / 2, 1e-3f);
    // The canvas is shared by the cases, so each element goes before the next is made.
    world->DestroyImmediate(element);
  }
}

TEST_F(UiTest, NestedElementsLayOutInTheirParentsRectangle) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = world->CreateObject("Panel", canvas);
  RectTransform* panelRect = AddRect(*panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-100, -200}});
  // Without a rect transform of its own, an object passes its parent's rectangle on.
  GameObject* group = world->CreateObject("Group", panel);
  GameObject* button = world->CreateObject("Button", group);
  // Anchored to the panel's bottom right corner at (1030, 100) and moved by (-10, 10), its own
  // bottom right corner is at (1020, 110), which puts the left edge at 1020 - 200 = 820. A group
  // that did not pass the panel's rectangle on would change this.
  RectTransform* buttonRect = AddRect(*button, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}});

  EXPECT_TRUE(SameRect(panelRect->ScreenRectangle(), {50, 100, 980, 2140}));
  EXPECT_TRUE(SameRect(buttonRect->ScreenRectangle(), {820, 110, 200, 100}));
  EXPECT_NEAR(buttonRect->ScreenCenter().x, 920, 1e-3f);
  EXPECT_NEAR(buttonRect->ScreenCenter().y, 160, 1e-3f);

  // The layout follows the screen the front end reports.
  world->SetScreen({720, 1280, {0, 0, 720, 1280}});
  // Nothing is told to lay out again between the two checks. The panel keeps its margins, 720 -
  // 100 = 620 wide, and the button follows its right edge: 670 - 10 - 200 = 460.
  EXPECT_TRUE(SameRect(panelRect->ScreenRectangle(), {50, 100, 620, 1080}));
  EXPECT_TRUE(SameRect(buttonRect->ScreenRectangle(), {460, 110, 200, 100}));
}

TEST_F(UiTest, TheNearestCanvasIsTheWholeScreen) {
  GameObject* outer = world->CreateObject("Outer");
  // Were this small rectangle at (300, 300) to take part, the element under the canvas would be
  // shifted and shrunk. It must come out as the lower half of the screen instead, 2340 / 2 = 1170
  // high.
  AddRect(*outer, {{0, 0}, {0, 0}, {0, 0}, {300, 300}, {10, 10}});
  GameObject* canvas = world->CreateObject("Canvas", outer);
  canvas->AddComponent<engine::Canvas>();
  GameObject* element = world->CreateObject("Element", canvas);
  RectTransform* rect = AddRect(*element, {{0, 0}, {1, 0.5f}, {0, 0}, {}, {0, 0}});
  EXPECT_TRUE(SameRect(rect->ScreenRectangle(), {0, 0, 1080, 1170}));

  // With no canvas above it, the top of the hierarchy stands for the screen.
  GameObject* loose = world->CreateObject("Loose");
  // Hung from the middle of the screen's top edge: x is 540 - 200 = 340 and y is 2340 - 30 - 80 =
  // 2230.
  RectTransform* looseRect = AddRect(*loose, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {400, 80}});
  EXPECT_TRUE(SameRect(looseRect->ScreenRectangle(), {340, 2230, 400, 80}));
}

TEST_F(UiTest, ASliderKeepsItsValueInRangeAndFillsItsImage) {
  GameObject* bar = world->CreateObject("Bar");
  auto* slider = bar->AddComponent<engine::Slider>();
  auto* fill = world->CreateObject("Fill", bar)->AddComponent<engine::Image>();
  slider->fillImage = fill;

  struct Case {
    float min, max, set;
    float value, fill;
  };
  const Case cases[] = {
      {0, 1, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 1, 1},     {0, 1, -1, 0, 0},      {10, 20, 15, 15, 0.5f},
      {10, 20, 5, 10, 0},          {10, 20, 30, 20, 1}, {-4, 4, 1, 1, 0.625f}, {0, 100, 100, 100, 1},
  };
  // One slider carries its state from row to row, so the range can be upside down for a moment:
  // going from 0..1 to 10..20 sets the minimum to 10 while the maximum is still 1. Results are
  // therefore read only after all three setters. The fill is the value's share of the range, as
  // for 1 in -4..4, where (1 + 4) / 8 = 0.625.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set << " in " << c.min << ".." << c.max);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), c.fill);
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill);
  }

  // Narrowing the range brings the value back inside it.
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetValue(8);
  // No SetValue follows: the setter itself must pull 8 down to 4 and refresh the image, which is
  // then full.
  slider->SetMaxValue(4);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  // The minimum now exceeds the maximum of 4, and the minimum wins.
  slider->SetMinValue(6);
  EXPECT_FLOAT_EQ(slider->value(), 6);

  // Without its fill image the slider still keeps its value.
  world->DestroyImmediate(&fill->gameObject());
  slider->SetMinValue(0);
  slider->SetMaxValue(1);
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(UiTest, AnImageFillStaysBetweenEmptyAndFull) {
  auto* image = world->CreateObject("Image")->AddComponent<engine::Image>();
  // A new image starts full, so one that no slider drives is drawn whole.
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  const float cases[][2] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {0.99f, 0.99f}};
  for (const auto& [set, want] : cases) {
    image->SetFillAmount(set);
    EXPECT_FLOAT_EQ(image->fillAmount(), want) << "set " << set;
  }
}

class UiContentTest : public support::WorldFixture {
 protected:
  // Exists only to give a scene a component with an asset handle, so that the test can follow a
  // reference from content to a loaded NavMeshData.
  class NavHolder : public engine::Component {
   public:
    engine::Handle<engine::NavMeshData> data;
    // The name given here is the key the scene file uses for the field.
    void Fields(engine::FieldVisitor& f) override { f("data", data); }
  };

  // Runs once, before the suite's first test, because the type registry is global and outlives
  // each test's world. The name UiNavHolder must match the component type written in the scene
  // below.
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    engine::RegisterEngineTypes();  // a second call is harmless
    engine::TypeRegistry::Global().AddComponent<NavHolder>("UiNavHolder");
  }

  GameObject* Find(std::string_view path) const { return world->FindObject(path); }

  const support::TempDir& content = OwnContent();
};

TEST_F(UiContentTest, TheEngineTypesLoadByNameFromContent) {
  content.Write("Navigation/Level 1.json", R"({"type": "NavMeshData"})");
  // Several values are chosen to need correcting or resolving. The slider's 25 lies outside
  // 10..20, Over's fill exceeds 1, and Fill's own 0.1 disagrees with its slider. The slider also
  // names its image by a path to a child that appears later in the text, so the link cannot depend
  // on the order of the objects.
  content.Write("Scenes/Hud.json", R"({"type": "Scene", "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
      {"name": "Bar", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 100], "sizeDelta": [-80, 40]},
        {"type": "Slider", "fillImage": "Canvas/Bar/Fill", "minValue": 10, "maxValue": 20, "value": 25}],
       "children": [{"name": "Fill", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "color": "#FF000080", "sprite": "bar", "fillAmount": 0.1}]}]},
      {"name": "Label", "components": [{"type": "Text", "text": "Level 1", "fontSize": 48}]},
      {"name": "Go", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Over", "components": [{"type": "Image", "fillAmount": 1.5}]}]},
    {"name": "Zorbit", "components": [{"type": "Animator", "controller": "Zorbit 3"}]},
    {"name": "Level", "components": [{"type": "UiNavHolder", "data": {"asset": "Navigation/Level 1"}}]}]})");
  // Both files must be written by now. The scene is asked for by its bare name, without the Scenes
  // folder or the extension.
  world->assets().LoadScene("Hud");

  ASSERT_NE(Find("Canvas"), nullptr);
  EXPECT_EQ(Find("Canvas")->GetComponent<engine::Canvas>()->sortingOrder, 2);
  auto* slider = Find("Canvas/Bar")->GetComponent<engine::Slider>();
  auto* fill = Find("Canvas/Bar/Fill")->GetComponent<engine::Image>();
  ASSERT_TRUE(slider && fill);
  EXPECT_EQ(slider->fillImage.Get(), fill);
  EXPECT_FLOAT_EQ(slider->value(), 20) << "the content's value is brought into range";
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1) << "and the fill follows it";
  // The last pair of hex digits is alpha: 80 is 128, hence 128 / 255 and not exactly a half.
  EXPECT_EQ(fill->color, (engine::Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(fill->sprite, "bar");
  EXPECT_FLOAT_EQ(Find("Canvas/Over")->GetComponent<engine::Image>()->fillAmount(), 1);
  // Fill stretches over Bar with no size of its own, so it equals Bar's strip: 1080 - 80 = 1000
  // wide, starting at 40. With a zero sizeDelta the pivot left out of the content makes no
  // difference.
  EXPECT_TRUE(SameRect(Find("Canvas/Bar/Fill")->GetComponent<RectTransform>()->ScreenRectangle(),
                       {40, 100, 1000, 40}));

  auto* label = Find("Canvas/Label")->GetComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Level 1");
  EXPECT_FLOAT_EQ(label->fontSize, 48);
  EXPECT_FALSE(Find("Canvas/Go")->GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(Find("Zorbit")->GetComponent<engine::Animator>()->controller, "Zorbit 3");

  auto* nav = Find("Level")->GetComponent<NavHolder>();
  ASSERT_TRUE(nav && nav->data);
  // An asset's name is its path under the content folder without the extension.
  EXPECT_EQ(nav->data->name, "Navigation/Level 1");
}

using ScreenTest = EngineTest;

TEST_F(ScreenTest, TheScreenIsWhatTheFrontEndReports) {
  // Read before any SetScreen call: this is the default screen, which the layout tests above count
  // on.
  EXPECT_EQ(engine::Screen::width(), 1080);
  EXPECT_EQ(engine::Screen::height(), 2340);
  EXPECT_EQ(engine::Screen::safeArea(), (ScreenRect{0, 0, 1080, 2340}));

  struct Case {
    const char* name;
    engine::ScreenState given;
    ScreenRect safeArea;
  };
  // The safe area is cut to the screen. The overhanging one spans x -20 to 880 and y 100 to 700,
  // which on 800 by 600 leaves 0 to 800 and 100 to 600. One wholly outside collapses to zero size
  // at the nearest corner.
  const Case cases[] = {
      {"a notch and a home bar", {1080, 2340, {0, 66, 1080, 2208}}, {0, 66, 1080, 2208}},
      {"a smaller screen with the default safe area", {720, 1280, {0, 0, 1080, 2340}}, {0, 0, 720, 1280}},
      {"a safe area hanging over the edges", {800, 600, {-20, 100, 900, 600}}, {0, 100, 800, 500}},
      {"a safe area wholly outside", {800, 600, {900, 700, 50, 50}}, {800, 600, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->SetScreen(c.given);
    EXPECT_EQ(engine::Screen::width(), c.given.width);
    EXPECT_EQ(engine::Screen::height(), c.given.height);
    EXPECT_EQ(engine::Screen::safeArea(), c.safeArea);
  }

  // A copy, so it still holds the last accepted state after the calls below. A refused size must
  // leave the world's screen as it was, not half updated.
  const engine::ScreenState before = world->screen();
  EXPECT_THROW(world->SetScreen({0, 100, {}}), std::invalid_argument);
  EXPECT_THROW(world->SetScreen({100, -1, {}}), std::invalid_argument);
  EXPECT_EQ(world->screen().width, before.width);
  EXPECT_EQ(world->screen().safeArea, before.safeArea);
}

// Uses plain worlds instead of the fixture because it has to end one world before starting the
// next. The static calls take no world, yet must act on the live one.
TEST(DisplaySettings, TheGamesRequestsAreRecordedPerWorld) {
  {
    engine::World world;
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 1);
    EXPECT_TRUE(engine::Input::multiTouchEnabled());

    // Each setting is moved off the default checked just above, then read back both from the world
    // and through the static getters, so neither side can pass by standing still.
    engine::QualitySettings::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(60);
    engine::Input::SetMultiTouchEnabled(false);

    EXPECT_EQ(world.displaySettings().targetFrameRate, 60);
    EXPECT_EQ(world.displaySettings().vSyncCount, 0);
    EXPECT_FALSE(world.displaySettings().multiTouchEnabled);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
  }
  // Made after the first world is destroyed at the end of its block; defaults here show that the
  // requests went with it.
  engine::World next;
  EXPECT_EQ(next.displaySettings().targetFrameRate, -1);
  EXPECT_EQ(next.displaySettings().vSyncCount, 1);
  EXPECT_TRUE(next.displaySettings().multiTouchEnabled);
}

using NavMeshTest = EngineTest;

TEST_F(NavMeshTest, TheServiceRecordsRemovalsAndAdditions) {
  engine::NavMeshData first, second;
  first.name = "Nav/First";
  second.name = "Nav/Second";
  // Registered before use, since the service keeps handles, and the checks below expect those to
  // resolve to these very objects.
  world->Register(first);
  world->Register(second);

  // Nothing is installed yet, but the call still counts as the first "remove all" in the history.
  engine::NavMesh::RemoveAllNavMeshData();
  engine::NavMesh::AddNavMeshData(&first);
  engine::NavMesh::AddNavMeshData(&second);
  ASSERT_EQ(world->navMesh().installed().size(), 2u);
  EXPECT_EQ(world->navMesh().installed()[0].Get(), &first);
  EXPECT_EQ(world->navMesh().installed()[1].Get(), &second);

  engine::NavMesh::RemoveAllNavMeshData();
  engine::NavMesh::AddNavMeshData(&second);
  ASSERT_EQ(world->navMesh().installed().size(), 1u);
  EXPECT_EQ(world->navMesh().installed()[0].Get(), &second);
  // Removing empties the installed list but not the history, which keeps every call in order and
  // notes additions by the asset's name.
  EXPECT_EQ(world->navMesh().history(),
            (std::vector<std::string>{"remove all", "add Nav/First", "add Nav/Second", "remove all",
                                      "add Nav/Second"}));
}

}  // namespace

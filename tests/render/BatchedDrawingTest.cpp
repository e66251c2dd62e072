// The batched drawing against the shape-at-a-time drawing it replaced, on a scene of every kind of
// look the renderer knows: lit shapes of each kind, bordered slots, see-through shells and shadows,
// a queue of units on one spot, health bars and labels in the scene, and a canvas over it. However
// many units stand on the ground, a frame takes a bounded number of draw calls, and the picture is
// the per-shape picture but for rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/GlWindow.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Animator.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/Lighting.h"
#include "render/Renderer.h"
#include "support/WorldFixture.h"

namespace {

using Moving = render::Renderer::Moving;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// The phone's shape at a third of its size: enough pixels for a unit to cover several.
constexpr int kWidth = 360, kHeight = 780;
// What a frame may take, whatever the crowd.
constexpr std::size_t kMostDrawCalls = 30;

struct Gl {
  const bool offscreen = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
  desktop::SdlSession sdl{false};
  desktop::GlWindow window{{"render test", kWidth, kHeight, false, false}};
  render::Renderer renderer;
  Gl() { renderer.Init(render::Renderer::DefaultFontPath()); }
};

Gl& SharedGl() {
  static Gl gl;
  return gl;
}

const Color kPalette[] = {{0.95f, 0.93f, 0.85f, 1}, {0.3f, 0.75f, 0.35f, 1}, {0.85f, 0.3f, 0.25f, 1},
                          {0.25f, 0.45f, 0.9f, 1},  {0.9f, 0.8f, 0.2f, 1},   {0.6f, 0.35f, 0.75f, 1}};

class BatchedDrawingTest : public support::WorldFixture {
 protected:
  GameObject* Shape(const std::string& name, const char* shape, const Vec3& at, const Vec3& size,
                    std::vector<Color> colors, GameObject* parent = nullptr) {
    GameObject* o = Object(name, parent);
    o->transform.localPosition = at;
    auto* mesh = o->AddComponent<engine::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->materials.clear();
    for (const Color& c : colors) mesh->materials.push_back({c});
    return o;
  }

  // A unit as the game shows one: a body, a soft shadow under it, a health bar above it and,
  // now and then, a label; some of them walk.
  GameObject* Unit(int i, const Vec3& at, const Color& color) {
    GameObject* unit = Shape("Unit " + std::to_string(i), "capsule", at, {0.4f, 0.64f, 0.4f}, {color});
    if (i % 3 == 0) {
      auto* animator = unit->AddComponent<engine::Animator>();
      animator->SetBool("move", true);
    }
    Shape("Shadow", "disc", {0, -0.31f, 0}, {0.5f, 1, 0.5f}, {{0, 0, 0, 0.3f}}, unit);
    GameObject* bar = Object("Bar", unit);
    bar->transform.localPosition = {0, 0.5f, 0};
    bar->transform.localScale = {0.004f, 0.004f, 0.004f};
    auto* image = bar->AddComponent<engine::Image>();
    image->sprite = "bar";
    image->color = {0.2f, 0.85f, 0.3f, 0.9f};
    image->SetFillAmount(0.3f + 0.1f * static_cast<float>(i % 7));
    if (i % 5 == 0) {
      GameObject* label = Object("Label", unit);
      label->transform.localPosition = {0, 0.7f, 0};
      label->transform.localScale = {0.006f, 0.006f, 0.006f};
      auto* text = label->AddComponent<engine::Text>();
      text->text = std::to_string(i);
      text->fontSize = 40;
    }
    return unit;
  }

  void Canvas() {
    GameObject* canvas = Object("Canvas");
    canvas->AddComponent<engine::Canvas>();
    struct Element {
      const char* sprite;
      Vec3 place;  // x, y of the centre and the width, in the phone's pixels
      Color color;
      const char* text;
    } elements[] = {
        {"panel", {540, 2250, 700}, {0.1f, 0.2f, 0.35f, 0.8f}, "Level 7"},
        {"button", {160, 140, 260}, {0.2f, 0.45f, 0.9f, 1}, "UPGRADE"},
        {"button", {920, 140, 260}, {0.85f, 0.25f, 0.2f, 1}, "EXIT"},
        {"bar", {540, 2120, 600}, {0.95f, 0.75f, 0.2f, 1}, nullptr},
    };
    for (const Element& e : elements) {
      GameObject* o = Object(e.sprite, canvas);
      auto* rect = o->AddComponent<engine::RectTransform>();
      rect->anchorMin = rect->anchorMax = {0, 0};
      rect->anchoredPosition = {e.place.x, e.place.y};
      rect->sizeDelta = {e.place.z, 110};
      auto* image = o->AddComponent<engine::Image>();
      image->sprite = e.sprite;
      image->color = e.color;
      if (!e.text) {
        image->SetFillAmount(0.65f);
        continue;
      }
      GameObject* label = Object("Label", o);
      auto* labelRect = label->AddComponent<engine::RectTransform>();
      labelRect->anchorMin = {0, 0};
      labelRect->anchorMax = {1, 1};
      labelRect->sizeDelta = {0, 0};
      auto* text = label->AddComponent<engine::Text>();
      text->text = e.text;
      text->fontSize = 44;
    }
  }

  // The board and `units` units on it in rows, a queue of units on one spot whose last one is in
  // another colour, and a canvas over it all.
  void Build(int units) {
    GameObject* eye = Object("Main Camera");
    eye->tag = "MainCamera";
    eye->transform.localPosition = {0, 15, -8};
    eye->transform.localRotation = engine::Quat::AngleAxis(55, {1, 0, 0});
    eye->AddComponent<engine::Camera>();

    Shape("Ground", "box", {0, -0.1f, 6}, {9, 0.2f, 20}, {{0.35f, 0.62f, 0.3f, 1}});
    for (int road = 0; road < 3; ++road) {
      const float x = -3 + 3 * static_cast<float>(road);
      Shape("Road", "box", {x, 0.01f, 6}, {1.6f, 0.02f, 18}, {{0.78f, 0.7f, 0.55f, 1}});
      // A slot with a rim on the road's near end, the rim faded on the middle road.
      Shape("Slot", "box", {x, 0.05f, -2}, {1.2f, 0.1f, 1.2f},
            {{0.5f, 0.42f, 0.3f, 1}, {1, 1, 1, road == 1 ? 0.5f : 1}});
    }
    Shape("Sign", "quad", {3.4f, 1, -1}, {0.8f, 0.5f, 1}, {{0.9f, 0.9f, 0.95f, 1}, {0.2f, 0.2f, 0.25f, 1}});
    Shape("Shell", "sphere", {-3.4f, 0.4f, -1}, {0.8f, 0.8f, 0.8f}, {{0.6f, 0.8f, 1, 0.45f}});
    Shape("Post", "cylinder", {3.4f, 0.5f, 14}, {0.2f, 1, 0.2f}, {{0.6f, 0.15f, 0.1f, 1}});

    const int perRow = 15;
    for (int i = 0; i < units; ++i) {
      const int row = i / perRow, column = i % perRow;
      const Vec3 at{-3.5f + 7 * static_cast<float>(column) / (perRow - 1), 0.32f,
                    0.5f + 0.75f * static_cast<float>(row)};
      Unit(i, at, kPalette[i % std::size(kPalette)]);
    }
    queueSpot_ = {2.2f, 0.32f, -0.9f};
    for (int i = 0; i < 6; ++i) {
      GameObject* queued = Unit(1000 + i, queueSpot_, i < 5 ? kPalette[0] : kPalette[2]);
      if (auto* a = queued->GetComponent<engine::Animator>()) a->SetBool("move", false);
    }
    Canvas();
  }

  // `moving`: how the shapes an animator moves are drawn.
  std::vector<std::uint8_t> Draw(bool batched, Moving moving = Moving::Instanced) {
    Gl& gl = SharedGl();
    gl.renderer.SetBatching(batched);
    gl.renderer.SetMoving(moving);
    gl.renderer.Draw(*world, kWidth, kHeight);
    gl.renderer.SetBatching(true);
    gl.renderer.SetMoving(Moving::Instanced);
    return desktop::ReadFramebuffer(kWidth, kHeight);
  }

  Vec3 queueSpot_{};
};

struct Difference {
  int pixels = 0, beyondRounding = 0, far = 0;
};

Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[i + k] - b[i + k]));
    d.pixels += most > 0;
    d.beyondRounding += most > 2;
    d.far += most > 40;
  }
  return d;
}

class CrowdTest : public BatchedDrawingTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrowdTest, AFrameTakesAFewDrawCallsAndLooksAsItDidOneShapeAtATime) {
  const int units = GetParam();
  Build(units);
  Steps(3);
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The whole crowd is in the picture.
  for (const Vec3& corner :
       {Vec3{-3.5f, 0.3f, 0.5f}, Vec3{3.5f, 0.3f, 0.5f + 0.75f * static_cast<float>((units - 1) / 15)}}) {
    const Vec3 p = camera->WorldToScreenPoint(corner);
    ASSERT_GT(p.z, 0);
    ASSERT_TRUE(p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 2340)
        << "a unit is off screen at " << p.x << ", " << p.y;
  }

  const std::vector<std::uint8_t> reference = Draw(false);
  const render::RenderStats shapeAtATime = SharedGl().renderer.stats();
  const std::vector<std::uint8_t> gathered = Draw(true, Moving::Gathered);
  const render::RenderStats fallback = SharedGl().renderer.stats();
  const std::vector<std::uint8_t> slots = Draw(true, Moving::Slots);
  const render::RenderStats slotted = SharedGl().renderer.stats();
  const std::vector<std::uint8_t> batched = Draw(true);
  const render::RenderStats batch = SharedGl().renderer.stats();
  // Every third unit walks: its shapes are instances; the still ones are scenery.
  EXPECT_GT(batch.instances, static_cast<std::size_t>(units / 3));
  EXPECT_EQ(slotted.instances, batch.instances);
  EXPECT_EQ(fallback.instances, 0u);
  for (const render::RenderStats* way : {&fallback, &slotted}) {
    EXPECT_EQ(way->meshes, shapeAtATime.meshes);
    EXPECT_LE(way->drawCalls, kMostDrawCalls);
  }

  // The per-shape drawing takes a call for every shape: the crowd's bodies and shadows at least.
  EXPECT_GT(shapeAtATime.drawCalls, static_cast<std::size_t>(2 * units));
  EXPECT_EQ(batch.meshes, shapeAtATime.meshes);
  EXPECT_EQ(batch.uiQuads, shapeAtATime.uiQuads);
  EXPECT_LE(batch.drawCalls, kMostDrawCalls);
  EXPECT_LT(batch.triangles, shapeAtATime.triangles) << "hidden faces and the queue's copies are left out";

  // Vertex colours are rounded to bytes before they are blended across a triangle, so smooth
  // shapes may differ by a level or two; beyond that only the odd pixel on an edge where two faces
  // meet at the same depth.
  const int all = kWidth * kHeight;
  for (const auto* picture : {&batched, &slots, &gathered}) {
    const Difference d = Compare(*picture, reference);
    const char* which = picture == &batched ? "instanced"
                        : picture == &slots ? "in slots"
                                            : "gathered on the CPU";
    EXPECT_LT(d.beyondRounding, all / 2000) << which << ": " << d.pixels << " pixels differ";
    EXPECT_LT(d.far, all / 10000) << which << ": " << d.pixels << " pixels differ";
  }

  // Drawn again, the batch gives the very same picture.
  EXPECT_EQ(Draw(true), batched);
}

INSTANTIATE_TEST_SUITE_P(Crowds, CrowdTest, ::testing::Values(14, 114, 300),
                         [](const auto& tested) { return std::to_string(tested.param) + "Units"; });

TEST_F(BatchedDrawingTest, AQueueOnOneSpotShowsTheColourOfItsLastUnit) {
  Build(14);
  Steps(3);
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The top of the queue's capsule faces up, towards the sun.
  const Vec3 top = camera->WorldToScreenPoint(queueSpot_ + Vec3{0, 0.3f, 0});
  const auto pixel = [&](const std::vector<std::uint8_t>& image) {
    const int x = static_cast<int>(top.x * kWidth / 1080), y = static_cast<int>(top.y * kHeight / 2340);
    const std::size_t i =
        (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 3;
    return std::vector<int>{image[i], image[i + 1], image[i + 2]};
  };
  const Color want = render::Lighting::Lit(kPalette[2], {0, 1, 0});
  for (const bool batched : {true, false}) {
    const std::vector<int> got = pixel(Draw(batched));
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k], (&want.r)[k] * 255, 12)
          << (batched ? "batched" : "one shape at a time") << ", channel " << k;
  }
}

// The still shapes are placed and lit once into buffers of their own, and again only when one of
// them is moved, recoloured, added or taken away, or the camera moves; a frame that changes none
// of them draws the same picture from the buffers as one built afresh.
TEST_F(BatchedDrawingTest, StillShapesAreBuiltOnceAndAgainWhenOneChanges) {
  Build(14);
  Steps(3);
  Gl& gl = SharedGl();
  const std::vector<std::uint8_t> first = Draw(true);
  const std::vector<std::uint8_t> again = Draw(true);
  EXPECT_FALSE(gl.renderer.stats().sceneryBuilt);
  EXPECT_EQ(again, first);

  GameObject* post = world->FindObject("Post");
  GameObject* ground = world->FindObject("Ground");
  GameObject* sign = world->FindObject("Sign");
  GameObject* eye = world->FindObject("Main Camera");
  ASSERT_TRUE(post && ground && sign && eye);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a prop moved",
       [&] {
         post->transform.localPosition = {2.4f, 0.5f, 12};
       }},
      {"the ground recoloured",
       [&] {
         ground->GetComponent<engine::MeshRenderer>()->materials[0].color = {0.3f, 0.5f, 0.7f, 1};
       }},
      {"a prop taken away", [&] { sign->SetActive(false); }},
      {"a prop added",
       [&] {
         Shape("Crate", "box", {-1.5f, 0.3f, 10}, {0.6f, 0.6f, 0.6f}, {{0.7f, 0.5f, 0.2f, 1}});
       }},
      {"the camera moved",
       [&] {
         eye->transform.localPosition = {0.5f, 15, -8};
       }},
  };
  const int all = kWidth * kHeight;
  for (const auto& c : changes) {
    const std::vector<std::uint8_t> before = Draw(true);
    c.change();
    const std::vector<std::uint8_t> after = Draw(true);
    EXPECT_TRUE(gl.renderer.stats().sceneryBuilt) << c.what;
    EXPECT_NE(after, before) << c.what;
    const std::vector<std::uint8_t> reference = Draw(false);
    const Difference d = Compare(after, reference);
    EXPECT_LT(d.beyondRounding, all / 2000) << c.what << ": " << d.pixels << " pixels differ";
    // What changed once may be drawn with the moving shapes for a while (a prop a tween moves),
    // which builds the scenery once more; then it is still again.
    Draw(true);
    const std::vector<std::uint8_t> settled = Draw(true);
    EXPECT_FALSE(gl.renderer.stats().sceneryBuilt) << c.what;
    EXPECT_EQ(Draw(true), settled) << c.what;
    const Difference s = Compare(settled, reference);
    EXPECT_LT(s.beyondRounding, all / 2000) << c.what << ": " << s.pixels << " pixels differ";
  }
}

}  // namespace

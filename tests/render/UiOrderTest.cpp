// The UI's quads sorted into draws of one kind: whatever the layout, a quad is drawn after every
// earlier quad it overlaps, each draw holds one kind, and nothing is lost or doubled; a layout
// that would need too many draws is left as it came.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/Mat4.h"
#include "render/UiBatch.h"
#include "render/UiOrder.h"

namespace {

using render::Mat4;
using render::UiOrder;
using render::UiRect;
using render::UiVertex;

constexpr float kOrthoWidth = 1080, kOrthoHeight = 2340;

// Six vertices in the batch's order (two triangles: corners 0 1 2 and 0 2 3); the quad's number
// rides in its colour so the sorted copy can be traced back.
void AddQuad(std::vector<UiVertex>& quads, const UiRect& r, bool glyph, int number) {
  const float corners[4][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    UiVertex v{};
    v.x = corners[i][0], v.y = corners[i][1];
    v.r = static_cast<float>(number);
    v.textured = glyph ? 1.0f : 0.0f;
    quads.push_back(v);
  }
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct Layout {
  std::vector<UiVertex> quads;
  std::vector<UiRect> rects;
  std::vector<bool> glyph;
  void Add(const UiRect& r, bool isGlyph) {
    AddQuad(quads, r, isGlyph, static_cast<int>(rects.size()));
    rects.push_back(r);
    glyph.push_back(isGlyph);
  }
};

// Checks what Plan() made of a layout against the rule, and gives the number of draws.
std::size_t CheckSorted(const UiOrder& order, const Layout& layout) {
  const std::vector<UiVertex>& sorted = order.vertices();
  EXPECT_EQ(sorted.size(), layout.quads.size());
  std::vector<int> position(layout.rects.size(), -1);
  for (std::size_t q = 0; q * 6 < sorted.size(); ++q) {
    const int number = static_cast<int>(sorted[q * 6].r);
    EXPECT_EQ(position.at(static_cast<std::size_t>(number)), -1) << "quad " << number << " is drawn twice";
    position[static_cast<std::size_t>(number)] = static_cast<int>(q);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(sorted[q * 6 + k].x, layout.quads[static_cast<std::size_t>(number) * 6 + k].x);
  }
  for (std::size_t b = 0; b < layout.rects.size(); ++b)
    for (std::size_t a = 0; a < b; ++a)
      if (Overlap(layout.rects[a], layout.rects[b])) {
        EXPECT_LT(position[a], position[b])
            << "quad " << a << " lies under quad " << b << " but is drawn after it";
      }
  std::uint32_t next = 0;
  for (const render::UiRun& run : order.runs()) {
    EXPECT_EQ(run.firstVertex, next) << "the draws cover the vertices one after another";
    EXPECT_GT(run.vertexCount, 0u);
    for (std::uint32_t v = run.firstVertex; v < run.firstVertex + run.vertexCount; v += 6)
      EXPECT_EQ(sorted[v].textured > 0.5f, run.textured) << "a draw holds one kind";
    next += run.vertexCount;
  }
  EXPECT_EQ(next, sorted.size());
  EXPECT_LE(order.runs().size(), static_cast<std::size_t>(UiOrder::kMostRuns));
  return order.runs().size();
}

TEST(UiOrderTest, ButtonsWithTheirLabelsTakeADrawOfEachKind) {
  // A HUD: panels and buttons, each with a label (a few glyphs) on it, a bar, and a caption.
  Layout hud;
  for (int i = 0; i < 6; ++i) {
    const float x = 40 + 170 * static_cast<float>(i);
    hud.Add({x, 80, x + 150, 210}, false);  // the button's lip
    hud.Add({x, 90, x + 150, 220}, false);  // its face
    for (int g = 0; g < 4; ++g)             // its label
      hud.Add({x + 20 + 28 * static_cast<float>(g), 120, x + 44 + 28 * static_cast<float>(g), 170}, true);
  }
  hud.Add({100, 2100, 980, 2160}, false);
  for (int g = 0; g < 12; ++g)
    hud.Add({200 + 50 * static_cast<float>(g), 1500, 240 + 50 * static_cast<float>(g), 1560}, true);
  UiOrder order;
  ASSERT_TRUE(order.Plan(hud.quads, Mat4::Ortho(kOrthoWidth, kOrthoHeight)));
  EXPECT_EQ(CheckSorted(order, hud), 2u);
}

TEST(UiOrderTest, AnyLayoutKeepsEveryOverlapInOrder) {
  // Layouts of many sizes and densities from a fixed pseudo-random sequence.
  std::uint32_t seed = 12345;
  const auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  int planned = 0, leftAsTheyCame = 0;
  for (int layout = 0; layout < 60; ++layout) {
    Layout l;
    const int quads = 1 + layout * 4;
    const float size = 40 + next(400);
    for (int q = 0; q < quads; ++q) {
      const float x = next(kOrthoWidth), y = next(kOrthoHeight);
      l.Add({x, y, x + 8 + next(size), y + 8 + next(size)}, next(1) < 0.5f);
    }
    UiOrder order;
    if (order.Plan(l.quads, Mat4::Ortho(kOrthoWidth, kOrthoHeight))) {
      ++planned;
      CheckSorted(order, l);
    } else {
      ++leftAsTheyCame;
    }
  }
  EXPECT_GT(planned, 30) << "most layouts sort";
  EXPECT_GT(leftAsTheyCame, 0) << "the densest layouts pile too deep";
}

TEST(UiOrderTest, APileOfAlternatingKindsDeeperThanTheDrawsAllowedIsLeftAsItCame) {
  for (const int depth : {UiOrder::kMostRuns, UiOrder::kMostRuns + 1}) {
    Layout pile;
    for (int i = 0; i < depth; ++i) pile.Add({500, 500, 600, 600}, i % 2 == 1);
    UiOrder order;
    EXPECT_EQ(order.Plan(pile.quads, Mat4::Ortho(kOrthoWidth, kOrthoHeight)), depth <= UiOrder::kMostRuns)
        << depth;
    if (depth <= UiOrder::kMostRuns) {
      EXPECT_EQ(CheckSorted(order, pile), static_cast<std::size_t>(depth));
    }
  }
}

TEST(UiOrderTest, InTheSceneAQuadReachingBehindTheEyeMayCoverAnything) {
  // A perspective looking along +z from the origin. A label lies on the ground below the eye and
  // runs from behind it to ahead: clipped at the eye, it sweeps down to the bottom of the screen
  // over a rectangle that comes after it, which its corners alone (two of them behind the eye,
  // thrown to the other side) would miss.
  Mat4 perspective;
  perspective.at(3, 2) = 1;
  perspective.at(3, 3) = 0;
  std::vector<UiVertex> quads;
  auto place = [&quads](float x0, float x1, float y0, float y1, float nearZ, float farZ, bool glyph) {
    const float corners[4][3] = {{x0, y0, nearZ}, {x1, y0, nearZ}, {x1, y1, farZ}, {x0, y1, farZ}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      UiVertex v{};
      v.x = corners[i][0], v.y = corners[i][1], v.z = corners[i][2];
      v.textured = glyph ? 1.0f : 0.0f;
      v.r = static_cast<float>(quads.size() / 6);
      quads.push_back(v);
    }
  };
  place(0.1f, 0.2f, -1, -1, -0.5f, 5, true);        // the label
  place(0.05f, 0.06f, -0.5f, -0.49f, 1, 1, false);  // the rectangle under its sweep
  UiOrder order;
  ASSERT_TRUE(order.Plan(quads, perspective));
  std::vector<int> drawn;
  for (std::size_t q = 0; q * 6 < order.vertices().size(); ++q)
    drawn.push_back(static_cast<int>(order.vertices()[q * 6].r));
  EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
  EXPECT_EQ(order.runs().size(), 2u);
}

}  // namespace

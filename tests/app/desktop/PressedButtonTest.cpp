// A held button shows it: drawn a little smaller about its centre and darker, its label with it;
// let go, it is drawn as before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/desktop/GlWindow.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "app/session/Runner.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "render/Renderer.h"
#include "render/SpriteLook.h"
#include "support/DefaultContent.h"

namespace {

constexpr int kWidth = 360, kHeight = 780;

struct Rgb {
  int r, g, b;
};

class PressedButtonTest : public ::testing::Test {
 protected:
  static headless::RunOptions Options() { return DefaultContentInMemory(kWidth, kHeight); }
  void Draw(const engine::Button* pressed) {
    renderer_.Draw(*runner_.world(), kWidth, kHeight, {pressed});
    rgb_ = desktop::ReadFramebuffer(kWidth, kHeight);
  }
  // The pixel at a screen point (origin bottom left); the rows read back are top first.
  Rgb At(float x, float y) const {
    const std::size_t row = static_cast<std::size_t>(kHeight - 1 - static_cast<int>(y));
    const std::size_t i = (row * kWidth + static_cast<std::size_t>(x)) * 3;
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
  }

  const bool offscreen_ = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
  desktop::SdlSession sdl_{false};
  desktop::GlWindow window_{{"pressed button test", kWidth, kHeight, false, false}};
  render::Renderer renderer_;
  std::ostringstream trace_, diagnostics_;
  headless::Runner runner_{Options(), trace_};
  std::vector<std::uint8_t> rgb_;
};

bool Near(const Rgb& p, const engine::Color& c, int tolerance) {
  const auto channel = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  return std::abs(p.r - channel(c.r)) <= tolerance && std::abs(p.g - channel(c.g)) <= tolerance &&
         std::abs(p.b - channel(c.b)) <= tolerance;
}

TEST_F(PressedButtonTest, AHeldButtonSinksAndDarkensAndComesBackWhenLetGo) {
  renderer_.Init(render::Renderer::DefaultFontPath());
  ASSERT_EQ(runner_.RunScript("boot SampleScene\nframes 1\n", diagnostics_), 0) << diagnostics_.str();
  const engine::GameObject* play = nullptr;
  runner_.world()->ForEachObject([&](const engine::GameObject& o) {
    if (o.name == "Start Button" && o.activeInHierarchy()) play = &o;
  });
  ASSERT_NE(play, nullptr);
  const auto* button = play->GetComponent<engine::Button>();
  const engine::Color face = play->GetComponent<engine::Image>()->color;
  const engine::ScreenRect r = play->GetComponent<engine::RectTransform>()->ScreenRectangle();
  // Just inside the key's left end, at the face's middle height below the label, and its centre
  // low on the face.
  const float edgeX = r.x + r.width * 0.015f, lowY = r.y + r.height * 0.3f;
  const float midX = r.x + r.width * 0.5f;

  Draw(nullptr);
  const Rgb edgeUp = At(edgeX, lowY), midUp = At(midX, lowY);
  EXPECT_TRUE(Near(edgeUp, face, 8)) << edgeUp.r << "," << edgeUp.g << "," << edgeUp.b;
  EXPECT_TRUE(Near(midUp, face, 8));

  Draw(button);
  // The end has moved in past that point; the face is darker.
  const Rgb edgeDown = At(edgeX, lowY), midDown = At(midX, lowY);
  EXPECT_FALSE(Near(edgeDown, face, 40)) << edgeDown.r << "," << edgeDown.g << "," << edgeDown.b;
  const float k = render::SpriteLook::kPressedDarken;
  EXPECT_TRUE(Near(midDown, {face.r * k, face.g * k, face.b * k, 1}, 8))
      << midDown.r << "," << midDown.g << "," << midDown.b;

  Draw(nullptr);
  const Rgb edgeAgain = At(edgeX, lowY);
  EXPECT_EQ(edgeAgain.r, edgeUp.r);
  EXPECT_EQ(edgeAgain.g, edgeUp.g);
  EXPECT_EQ(edgeAgain.b, edgeUp.b);
}

}  // namespace

/*
 * Fits the world's portrait column into a drawable: FitScreen chooses the column's size and place,
 * ToWorld and Shows take points through those numbers, and PillarColour separately picks the fill
 * beside it.
 */
#include "app/session/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/world/World.h"

namespace desktop {

engine::Vec2 ScreenFit::ToWorld(float drawableX, float drawableYFromTop) const {
  // The flip needs the full drawable height: at 1920x1080 with x 656, the bottom-edge point (656,
  // 1080) becomes (0, 0).
  return {(drawableX - static_cast<float>(x)) * scale,
          (static_cast<float>(drawableHeight) - drawableYFromTop - static_cast<float>(y)) * scale};
}

bool ScreenFit::Shows(engine::Vec2 world) const {
  return world.x >= 0 && world.y >= 0 && world.x <= static_cast<float>(width) &&
         world.y <= static_cast<float>(height);
}

ScreenFit FitScreen(int drawableWidth, int drawableHeight) {
  ScreenFit fit;
  fit.drawableWidth = std::max(drawableWidth, 1);
  fit.drawableHeight = std::max(drawableHeight, 1);
  fit.width = fit.drawableWidth;
  fit.height = fit.drawableHeight;
  // Compared without a division, so that a 3:4 screen itself is used whole.
  if (static_cast<float>(fit.drawableWidth) * 4 > static_cast<float>(fit.drawableHeight) * 3) {
    // For 1920x1080 the test is 7680 > 3240, the height gives 607.5, rounded to 608, and x is
    // (1920 - 608) / 2 = 656.
    const long column = std::lround(static_cast<double>(fit.drawableHeight) * kColumnAspect);
    fit.width = static_cast<int>(std::clamp(column, 1L, static_cast<long>(fit.drawableWidth)));
    fit.x = (fit.drawableWidth - fit.width) / 2;
  }
  return fit;
}

engine::Color PillarColour(const engine::World& world) {
  engine::Color colour{0.11f, 0.16f, 0.23f, 1};
  if (const engine::Camera* camera = engine::Camera::main()) colour = camera->backgroundColor;
  bool found = false;
  // found keeps the first match, since returning from the callback ends only that object's turn.
  world.ForEachObject([&](const engine::GameObject& o) {
    if (found || o.name != "Ground" || !o.activeInHierarchy()) return;
    const auto* mesh = o.GetComponent<engine::MeshRenderer>();
    if (!mesh || mesh->materials.empty()) return;
    const engine::Color g = mesh->materials[0].color;
    colour = {g.r * 0.78f, g.g * 0.78f, g.b * 0.78f, 1};
    found = true;
  });
  return colour;
}

}  // namespace desktop

/*
 * Sets the panel's anchors to the safe area's edges as fractions of the screen; in the editor they
 * stay as authored.
 */
#include "game/screen/SafeArea.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

void SafeArea::Awake() {
  if (engine::Application::isEditor()) return;
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::ScreenRect safe = engine::Screen::safeArea();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (width <= 0 || height <= 0) return;
  // On a screen 2000 high, a safe area from y 100 and 1800 high gives 0.05 and 0.95.
  rect->anchorMin = {safe.x / width, safe.y / height};
  rect->anchorMax = {(safe.x + safe.width) / width, (safe.y + safe.height) / height};
}

/*
 * Each late update looks up the slot on the parent area and stops drawing the label while the
 * slot's piece is active in the scene.
 */
#include "game/looks/AreaLabelLook.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"

void AreaLabelLook::LateUpdate() {
  auto* label = GetComponent<engine::Text>();
  const engine::Transform* area = transform().parent();
  const auto* slot = area ? area->gameObject().GetComponent<MergeState>() : nullptr;
  if (!label || !slot) return;
  const Zorbits* piece = slot->zorbits.Get();
  const bool covered = piece && piece->gameObject().activeInHierarchy();
  // Equal values mean the label is in the wrong state, so it is written only on a change.
  if (label->enabled() == covered) label->SetEnabled(!covered);
}

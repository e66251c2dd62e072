#include "game/looks/EggLook.h"

#include "engine/scene/GameObject.h"
#include "game/match/Zorbits.h"

void EggLook::LateUpdate() {
  engine::MeshRenderer* mesh = band.Get();
  engine::Transform* parent = transform().parent();
  const auto* piece = parent ? parent->gameObject().GetComponent<Zorbits>() : nullptr;
  if (!mesh || !piece || groupColours.empty() || mesh->materials.empty()) return;
  // A group the content has no colour for takes one round the list again.
  const auto count = static_cast<std::int64_t>(groupColours.size());
  const std::int64_t group =
      ((static_cast<std::int64_t>(piece->zorbitData.holdScript) % count) + count) % count;
  mesh->materials[0].color = groupColours[static_cast<std::size_t>(group)];
}

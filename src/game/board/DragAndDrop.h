#pragma once
// On every piece: pick it up, slide it over the board and drop it. Where it lands decides, in this
// order: an empty owned area (move), an equal piece (merge), a free road slot once the player has
// merged (deploy), anything else (back to its area).

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/match/RoadPiece.h"

class MergeState;

class DragAndDrop : public RoadPiece {
 public:
  std::string destinationTag = "DropArea";
  std::string mergeDestinationTag = "Zorbits";
  float startHeight = 0.25f;
  bool isShakeing = false;

  void MergeZorbits(engine::GameObject& target);
  // Hatches the piece on the road slot `hit` and sends it marching, 0.55 s after the drop.
  engine::Routine makePath(engine::Handle<engine::GameObject> hit);

  void Start() override { isShakeing = true; }
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  engine::Vec3 PointerWorld() const;
  bool MoveToArea(engine::GameObject& hit);
  bool MergeWithOccupant(engine::GameObject& hit);
  bool Merge(engine::GameObject& hit);
  bool Deploy(engine::GameObject& hit);
  void Return();
  void ShowAreaLabel(engine::GameObject* area, bool shown);
  // The stored board after a piece left `from` for `to` (an area, a road slot or none) at `level`.
  static void StoreMove(const MergeState* from, const MergeState* to, std::int32_t level);
  void SetColliderEnabled(bool enabled);

  engine::Vec3 offset{};
  bool lifted_ = false;  // picked up by the press now held
  std::int32_t _tempValue = 0;
};

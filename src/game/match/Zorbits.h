#pragma once
// The component on every piece, own or enemy: its own creature record and where it belongs.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/records/ZorbitDataObject.h"

class MergeState;

class Zorbits : public engine::Component {
 public:
  ZorbitDataObject zorbitData;
  engine::Handle<MergeState> myMergeState;
  engine::Handle<engine::Animator> _animator;
  bool isMove = false;
  bool isReady = false;

  // Takes the numbers of the table's record at that position (a copy: records have no identity); a
  // position outside the table is an error naming it.
  void SetZorbitData(std::int32_t level);

  // The health bar starts full and hidden.
  void Start() override;
  void Fields(engine::FieldVisitor& f) override;
};

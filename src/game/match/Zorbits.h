#pragma once
// The component on every piece, own or enemy: its own creature record and where it belongs.

#include <cstdint>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Handle.h"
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

#pragma once
// The lost level's panel says what would have helped, from the board and the match it sees, when
// the level is lost: with money to spare (twice the cheapest upgrade), "Upgrade your areas";
// else, when the strongest piece sent down a road was weaker than the strongest enemy that came,
// "Merge before you send"; else, with money for an upgrade, "Upgrade your areas"; else nothing.

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"

class FailHint : public engine::Component {
 public:
  engine::Handle<engine::Text> hint;  // on the lost level's panel
  std::string upgradeHint = "Upgrade your areas";
  std::string mergeHint = "Merge before you send";
  // Money this many times the cheapest upgrade is money to spare.
  float spareFactor = 2;

  // What the hint says for a loss with that money, that cheapest upgrade (-1: none) and the
  // strongest piece sent and enemy met in the match (0: none); empty for no hint.
  const std::string& Choose(std::int64_t money, std::int64_t cheapestUpgrade, std::int32_t strongestSent,
                            std::int32_t strongestEnemy) const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& f) override {
    f("hint", hint);
    f("upgradeHint", upgradeHint);
    f("mergeHint", mergeHint);
    f("spareFactor", spareFactor);
  }

  std::int32_t strongestSent() const { return sent_; }
  std::int32_t strongestEnemy() const { return enemy_; }

 private:
  void OnLevelFailed();

  engine::Handle<GameManager> match_;
  std::int32_t sent_ = 0;
  std::int32_t enemy_ = 0;
};

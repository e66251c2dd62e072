#pragma once
// A label that shows a price ("LEVEL 2 $40", "BUY AREA $150") and tells at a glance whether the
// player can pay it: its own colour while the money reaches the price, a muted one while it does
// not. The price is the number after the label's last '$'; a label without one keeps its colour.

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class PriceLabel : public engine::Component {
 public:
  engine::Color unaffordableColor{0.62f, 0.6f, 0.58f, 1};

  // The number after the last '$' of the text, or -1.
  static std::int64_t PriceIn(std::string_view text);

  void Awake() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override { f("unaffordableColor", unaffordableColor); }

 private:
  engine::Color own_{1, 1, 1, 1};
};

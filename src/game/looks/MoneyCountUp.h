#pragma once
// The money display as the player watches it: a label over the HUD's money label that shows the
// same text, its amount counting up to a rise rather than jumping, and a little larger while it
// counts. A fall (a purchase) shows at once. The HUD's own label keeps the true amount, for the
// game and its readers; this one only draws it, in that label's style, and hides that label.
// One that takes over from another (a panel's, shown as the HUD's hides) keeps its own colour,
// leaves the source as it is, and starts each time it is shown where that one stands, so that a
// rise the other was hidden from counts up here.

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Text.h"

class MoneyCountUp : public engine::Component {
 public:
  engine::Handle<engine::Text> source;
  engine::Handle<MoneyCountUp> takeOver;
  float seconds = 0.5f;  // about how long a rise takes to count up

  void OnEnable() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override {
    f("source", source);
    f("takeOver", takeOver);
    f("seconds", seconds);
  }

  std::int64_t shown() const { return shown_; }

 private:
  bool started_ = false;
  std::int64_t shown_ = 0;
  float alpha_ = 1;           // the source's own alpha, before it was hidden
  std::string source_;        // the source's text when this one was last written
  std::int64_t written_ = 0;  // the amount last written
};

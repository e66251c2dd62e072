/*
 * Each late update parses the price out of the label's current text and compares it with the
 * match's money, so the colour follows both without being told of changes.
 */
#include "game/board/PriceLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"

std::int64_t PriceLabel::PriceIn(std::string_view text) {
  const std::size_t sign = text.rfind('$');
  if (sign == std::string_view::npos || sign + 1 >= text.size()) return -1;
  std::int64_t price = 0;
  std::size_t at = sign + 1;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    price = price * 10 + (text[at] - '0');
    // Checked after each digit, so the next multiplication starts from at most 2^40 and a long run
    // of digits cannot overflow.
    if (price > (std::int64_t{1} << 40)) return -1;  // no price of this game is near
  }
  return at == sign + 1 ? -1 : price;
}

void PriceLabel::Awake() {
  if (const auto* label = GetComponent<engine::Text>()) own_ = label->color;
}

void PriceLabel::LateUpdate() {
  auto* label = GetComponent<engine::Text>();
  if (!label) return;
  const GameManager* match = GameManager::Instance();
  const std::int64_t price = PriceIn(label->text);
  const bool short_ = match && price >= 0 && match->moneyValue < price;
  label->color =
      short_ ? engine::Color{unaffordableColor.r, unaffordableColor.g, unaffordableColor.b, own_.a} : own_;
}

#include "game/looks/MoneyCountUp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"

namespace {
// The first whole number in a text, where it starts and how long it is; false when there is none.
bool FindNumber(const std::string& text, std::size_t& at, std::size_t& length, std::int64_t& value) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    std::size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i, end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && end - i < 18) ++end;
    at = start, length = end - start;
    value = std::stoll(text.substr(start, length));
    return true;
  }
  return false;
}
}  // namespace

void MoneyCountUp::OnEnable() {
  if (takeOver) started_ = false;
}

void MoneyCountUp::LateUpdate() {
  engine::Text* from = source.Get();
  auto* label = GetComponent<engine::Text>();
  if (!from || !label) return;
  bool first = !started_;
  if (first) {
    started_ = true;
    alpha_ = from->color.a;
    if (const MoneyCountUp* other = takeOver.Get(); other && other->started_) {
      shown_ = other->shown_;
      first = false;
      written_ = shown_ - 1;  // counts on from there
    }
  }
  if (!takeOver) {
    // The HUD's label stays where it is and what it says; only this one shows.
    from->color.a = 0;
    label->color = {from->color.r, from->color.g, from->color.b, alpha_};
  }
  if (label->prefix != from->prefix) label->prefix = from->prefix;

  // A steady amount costs nothing a frame: the text is remade only when it would change.
  if (!first && from->text == source_ && shown_ == written_) {
    label->fontSize = from->fontSize;
    return;
  }
  source_ = from->text;
  std::size_t at = 0, length = 0;
  std::int64_t target = 0;
  if (!FindNumber(from->text, at, length, target)) {
    label->text = from->text;
    label->fontSize = from->fontSize;
    written_ = shown_;
    return;
  }
  if (first || target <= shown_) {
    shown_ = target;
  } else {
    // A share of what is left each frame, and at least one: quick for big rises, never stuck.
    const double dt = engine::Time::unscaledDeltaTime();
    const double share = std::clamp(dt * 4.0 / std::max(0.05, static_cast<double>(seconds)), 0.0, 1.0);
    shown_ += std::max<std::int64_t>(1, std::llround(static_cast<double>(target - shown_) * share));
    shown_ = std::min(shown_, target);
  }
  label->fontSize = from->fontSize * (shown_ < target ? 1.12f : 1.0f);
  std::string text = from->text.substr(0, at) + std::to_string(shown_) + from->text.substr(at + length);
  if (text != label->text) label->text = std::move(text);
  // Still counting: the next frame counts on, however the texts compare.
  written_ = shown_ < target ? shown_ - 1 : shown_;
}

#pragma once
// Helpers for the engine core tests: a journal of what happened, a component that writes every
// callback it gets into the journal, and a world fixture with a journal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "support/WorldFixture.h"

namespace enginetest {

struct Journal {
  std::vector<std::string> lines;
  // Off while the fixture tears the world down: hooks may capture locals of a finished test.
  bool hooksOn = true;

  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::size_t Count(std::string_view line) const {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

// Writes a line when the coroutine frame is destroyed, however the routine ends.
struct EndMark {
  Journal* journal;
  std::string line;
  ~EndMark() { journal->Add(line); }
};

// Writes "<label>.<Callback>" for each callback, then runs the hook of that callback if any.
class Probe : public engine::Component {
 public:
  using Hook = std::function<void(Probe&)>;
  Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  Hook onAwake, onEnable, onDisable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDestroy;

  const std::string& label() const { return label_; }
  Journal& journal() const { return *journal_; }

  void Awake() override { Record("Awake", onAwake); }
  void OnEnable() override { Record("OnEnable", onEnable); }
  void OnDisable() override { Record("OnDisable", onDisable); }
  void Start() override { Record("Start", onStart); }
  void FixedUpdate() override { Record("FixedUpdate", onFixedUpdate); }
  void Update() override { Record("Update", onUpdate); }
  void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
  void OnDestroy() override { Record("OnDestroy", onDestroy); }

 private:
  void Record(const char* callback, const Hook& hook) {
    journal_->Add(label_ + "." + callback);
    if (hook && journal_->hooksOn) hook(*this);
  }
  Journal* journal_;
  std::string label_;
};

// `configure` runs before the probe is attached, so its hooks already see Awake.
inline Probe* AddProbe(engine::GameObject& owner, Journal& journal, std::string label,
                       const std::function<void(Probe&)>& configure = {}) {
  auto probe = std::make_unique<Probe>(journal, std::move(label));
  if (configure) configure(*probe);
  return static_cast<Probe*>(owner.AddComponent(std::move(probe)));
}

// The lines of `lines` that start with one of the given prefixes, in order.
inline std::vector<std::string> Filter(const std::vector<std::string>& lines,
                                       std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    for (auto p : prefixes)
      if (l.starts_with(p)) {
        out.push_back(l);
        break;
      }
  return out;
}

class EngineTest : public support::WorldFixture {
 protected:
  // The world goes first: its objects' last callbacks still write into the journal, with the
  // hooks off, since they may capture locals of a finished test.
  ~EngineTest() override {
    journal.hooksOn = false;
    world.reset();
  }

  // A UI element under `parent`, laid out by its anchors, pivot, position and size.
  engine::RectTransform* Element(engine::GameObject& parent, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                 engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject* o = world->CreateObject("Element", &parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = anchorMin, r->anchorMax = anchorMax, r->pivot = pivot;
    r->anchoredPosition = position, r->sizeDelta = size;
    return r;
  }

  Journal journal;
};

}  // namespace enginetest

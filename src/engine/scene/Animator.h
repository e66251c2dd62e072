#pragma once
// An animation controller as the game sees it: boolean parameters and triggers by name. The
// renderer draws from these values and the runner's snapshot shows them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Animator final : public Component {
 public:
  // A parameter already there is set in place: no key is built for the lookup (units set "move" every
  // frame).
  void SetBool(std::string_view key, bool value) {
    if (auto it = bools_.find(key); it != bools_.end())
      it->second = value;
    else
      bools_.emplace(std::string(key), value);
  }
  bool GetBool(std::string_view key) const {
    auto it = bools_.find(key);
    return it != bools_.end() && it->second;
  }
  // A trigger is remembered as set until reset, and counted each time it fires.
  void SetTrigger(std::string_view key) {
    auto& t = triggers_[std::string(key)];
    t.set = true;
    ++t.count;
  }
  void ResetTrigger(std::string_view key) {
    auto it = triggers_.find(key);
    if (it != triggers_.end()) it->second.set = false;
  }
  bool IsTriggerSet(std::string_view key) const {
    auto it = triggers_.find(key);
    return it != triggers_.end() && it->second.set;
  }
  std::int32_t TriggerCount(std::string_view key) const {
    auto it = triggers_.find(key);
    return it == triggers_.end() ? 0 : it->second.count;
  }

  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
  struct Trigger {
    bool set = false;
    std::int32_t count = 0;
  };
  const std::map<std::string, Trigger, std::less<>>& triggers() const { return triggers_; }

  // The look the renderer gives the model (a content name); the parameters start cleared.
  std::string controller;
  void Fields(FieldVisitor& f) override { f("controller", controller); }

 private:
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, Trigger, std::less<>> triggers_;
};

}  // namespace engine

#include "engine/scene/ClickEvent.h"

#include <exception>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/World.h"

namespace engine {

namespace {

// The frame goes on past a failing listener, as it does past a failing callback.
template <class F, class R>
void Guarded(F&& f, R&& report) {
  World* world = World::CurrentOrNull();
  if (!world) {
    f();
    return;
  }
  try {
    f();
  } catch (const std::exception& e) {
    report(*world, e);
  }
}

}  // namespace

void Event::Invoke() const {
  if (persistentCalls.empty() && listeners_.empty()) return;
  // Copies: a listener may change this event's lists, or destroy its owner, while they run.
  const std::vector<PersistentCall> calls = persistentCalls;
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const PersistentCall& call : calls) {
    Component* target = call.target.Get();
    if (!target) continue;
    const Component& callee = *target;
    const MethodInfo* method =
        call.resolved ? call.resolved
                      : TypeRegistry::Global().FindMethod(std::type_index(typeid(callee)), call.method);
    if (!method) {
      if (World* world = World::CurrentOrNull())
        world->log().Write(LogLevel::Error, "event: no registered operation \"" + call.method +
                                                "\" on the class of \"" + target->gameObject().name + "\"");
      continue;
    }
    // The target's memory outlives the frame even if the call destroyed it, so it can be named.
    Guarded([&] { method->call(*target, call.argument, call.objectArgument.GetObject()); },
            [&](World& world, const std::exception& e) {
              world.ReportException("event call " + call.method, *target, e);
            });
  }
  for (const auto& listener : listeners)
    Guarded(listener,
            [](World& world, const std::exception& e) { world.ReportException("event listener", e); });
}

}  // namespace engine

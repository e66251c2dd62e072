#include "engine/scene/ClickEvent.h"

#include <exception>
#include <typeindex>

#include "engine/core/Installed.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

// The frame goes on past a failing listener, as it does past a failing callback.
template <class F, class R>
void Guarded(F&& f, R&& report) {
  SceneHost* world = Installed<SceneHost>::Get();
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
      if (LogSink* log = Installed<LogSink>::Get())
        log->Write(LogLevel::Error, "event: no registered operation \"" + call.method +
                                        "\" on the class of \"" + target->gameObject().name + "\"");
      continue;
    }
    // The target's memory outlives the frame even if the call destroyed it, so it can be named.
    Guarded([&] { method->call(*target, call.argument, call.objectArgument.GetObject()); },
            [&](SceneHost& world, const std::exception& e) {
              world.ReportException("event call " + call.method, *target, e);
            });
  }
  for (const auto& listener : listeners)
    Guarded(listener,
            [](SceneHost& world, const std::exception& e) { world.ReportException("event listener", e); });
}

}  // namespace engine

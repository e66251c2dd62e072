// The cost of one frame of a populated world, and its heap allocations in steady play (goal: none).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace {

constexpr double kLoopFrame = 1.0 / 60;
constexpr int kLoopWarmUpFrames = 120;

class QuietLog final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

engine::WorldServices Quiet(QuietLog& log) {
  engine::WorldServices services;
  services.log = &log;
  return services;
}

// Falls under gravity and wraps around: a little work in each frame callback.
class Faller : public engine::Component {
 public:
  void FixedUpdate() override { velocity_.y -= 9.81f * static_cast<float>(engine::Time::deltaTime()); }
  void Update() override {
    transform().localPosition += velocity_ * static_cast<float>(engine::Time::deltaTime());
  }
  void LateUpdate() override {
    if (transform().localPosition->y < -10) {
      const engine::Vec3 p = transform().localPosition;
      transform().localPosition = {p.x, 10, p.z};
      velocity_ = {};
    }
  }

 private:
  engine::Vec3 velocity_{};
};

// Pulses its object every 0.1 s, as the game's idle animations do.
engine::Routine Pulse(engine::Transform& t) {
  for (;;) {
    co_await engine::Wait{0.1};
    const engine::Vec3 s = t.localScale;
    t.localScale = {s.x > 1 ? 1.0f : 1.05f, s.y, s.z};
  }
}

// Steps the world once per iteration and reports the allocations of the measured frames.
void MeasureFrames(benchmark::State& state, engine::World& world, std::uint64_t allocationsBeforeSetup) {
  if (bench::AllocationCount() == allocationsBeforeSetup) {
    state.SkipWithError("the counting operator new is not in use");
    return;
  }
  for (int i = 0; i < kLoopWarmUpFrames; ++i) world.Step(kLoopFrame);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) world.Step(kLoopFrame);
  const std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["objects"] = static_cast<double>(state.range(0));
}

void BM_FrameWithComponents(benchmark::State& state) {
  const std::uint64_t atSetup = bench::AllocationCount();
  QuietLog log;
  engine::World world(Quiet(log));
  float sum = 0;
  world.AddLateSystem([&sum] { sum += 1; });
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* o = world.CreateObject("unit");
    o->transform.localPosition = {static_cast<float>(i % 32), static_cast<float>(i % 20) - 10, 0};
    o->AddComponent<Faller>();
  }
  MeasureFrames(state, world, atSetup);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
  const std::uint64_t atSetup = bench::AllocationCount();
  QuietLog log;
  engine::World world(Quiet(log));
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Component*> owners;
  owners.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) owners.push_back(world.CreateObject("pulser")->AddComponent<Faller>());
  // Started over six frames, so that a sixth of them wakes in each frame, as in play.
  for (int frame = 0; frame < 6; ++frame) {
    for (int i = frame; i < n; i += 6)
      owners[static_cast<std::size_t>(i)]->StartRoutine(
          Pulse(owners[static_cast<std::size_t>(i)]->transform()));
    world.Step(kLoopFrame);
  }
  MeasureFrames(state, world, atSetup);
  state.counters["routines"] = static_cast<double>(world.runningRoutineCount());
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

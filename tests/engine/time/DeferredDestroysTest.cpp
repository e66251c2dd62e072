// Destruction asked for later, on a clock of the test's own; the world only supplies the targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/time/DeferredDestroys.h"
#include "engine/world/World.h"

using engine::DeferredDestroys;
using engine::GameClock;
using engine::GameObject;

namespace {

// Checks which targets the queue hands to its callback, and in what order, by turning each pass
// into a list of names. Requests go into the queue, the clock is advanced by hand, and a pass then
// yields the frame-end targets followed by those whose game time has come. The helper also
// destroys what it is handed, so a second pass would show a repeated delivery. The clock and the
// queue are members of the fixture and start fresh in each test.
class DeferredDestroysTest : public enginetest::EngineTest {
 protected:
  // Runs what is due and returns the names handed over, "-" for a target already gone.
  std::vector<std::string> RunDue() {
    std::vector<std::string> out;
    queue.RunDue(clock, [&](engine::Object* target) {
      // The name is copied before the target is destroyed on the next line.
      out.push_back(target ? target->name : "-");
      if (target) world->DestroyImmediate(target);
    });
    return out;
  }

  GameClock clock;
  DeferredDestroys queue;
};

}  // namespace

TEST_F(DeferredDestroysTest, TheFrameEndComesFirstThenWhatIsDueEachInTheOrderAsked) {
  GameObject* gone = world->CreateObject("gone");
  queue.AtTime(*world->CreateObject("late"), 0.1);
  queue.AtTime(*world->CreateObject("due b"), 0.05);
  queue.AtFrameEnd(*world->CreateObject("end a"));
  queue.AtTime(*world->CreateObject("due a"), 0.05);
  queue.AtFrameEnd(*gone);
  queue.AtFrameEnd(*world->CreateObject("end b"));
  // Destroyed after it was queued, so its entry keeps its place between the others and arrives as
  // null.
  world->DestroyImmediate(gone);

  EXPECT_EQ(RunDue(), (std::vector<std::string>{"end a", "-", "end b"}));
  EXPECT_TRUE(RunDue().empty()) << "each is handed over once";
  for (int i = 0; i < 2; ++i) clock.BeginFrame(0.02);
  EXPECT_TRUE(RunDue().empty()) << "0.04 s is short of 0.05";
  clock.BeginFrame(0.01);
  EXPECT_EQ(RunDue(), (std::vector<std::string>{"due b", "due a"}));
  // A frame of 1 s at scale 0 leaves game time at 0.05, so the target due at 0.1 keeps waiting.
  clock.SetTimeScale(0);
  clock.BeginFrame(1);
  EXPECT_TRUE(RunDue().empty()) << "stopped time brings nothing due";
  clock.SetTimeScale(1);
  clock.BeginFrame(0.05);
  EXPECT_EQ(RunDue(), (std::vector<std::string>{"late"}));
}

TEST_F(DeferredDestroysTest, WhatADestructionAsksForTheFrameEndRunsInTheSamePass) {
  GameObject* first = world->CreateObject("first");
  GameObject* second = world->CreateObject("second");
  GameObject* third = world->CreateObject("third");
  queue.AtFrameEnd(*first);
  std::vector<std::string> out;
  queue.RunDue(clock, [&](engine::Object* target) {
    out.push_back(target->name);
    // Both requests arrive while the pass is running, so a count taken when it began would miss
    // them.
    if (target == first) {
      queue.AtFrameEnd(*second);
      queue.AtTime(*third, 0);  // due at once
    }
  });
  EXPECT_EQ(out, (std::vector<std::string>{"first", "second", "third"}));
}

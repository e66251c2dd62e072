// A sitting played through the front ends' pieces (the pointer router, the recorder, fixed steps)
// and replayed by the runner: the replay meets every digest, and a drifted one says where.

#include "app/session/Recorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/session/FixedSteps.h"
#include "app/session/PointerRouter.h"
#include "app/session/Runner.h"
#include "engine/physics/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/core/states/StateBrain.h"
#include "game/board/BuyState.h"
#include "support/DefaultContent.h"

namespace {

// A front end's loop: frames of uneven length, each running the steps it owes, the router's
// report and the recorder at every step, presses between frames.
class FakeFrontEnd {
 public:
  FakeFrontEnd(int width, int height) : runner_(DefaultContentInMemory(width, height), trace_) {
    Vandrel::Core::States::ResetSharedStates();
    EXPECT_TRUE(runner_.OpenStore());
    runner_.prefs()->SetInt("money", 5000);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    recorder_.Begin({width, height, {0, 0, w, h}}, 1, runner_.prefs()->All());
    std::ostringstream diagnostics;
    EXPECT_EQ(runner_.RunScript("boot\n", diagnostics), headless::kOk) << diagnostics.str();
  }
  engine::World& world() { return *runner_.world(); }
  void Frames(int n, double wall) {
    for (int f = 0; f < n; ++f) {
      const int owed = steps_.Advance(wall);
      for (int i = 0; i < owed; ++i) {
        pointer_.Report(world());
        recorder_.Step(world(), pointer_.position(), pointer_.held() && !pointer_.capturedByCanvas());
        world().Step(desktop::FixedSteps::kStepSeconds);
        recorder_.AfterStep(world(), runner_.sceneName());
      }
    }
  }
  void Press(engine::Vec2 at) {
    if (desktop::PointerRouter::ButtonAt(world(), at)) recorder_.Click(at);
    pointer_.Press(world(), at);
  }
  void Release(engine::Vec2 at) { pointer_.Release(at); }
  engine::Vec2 AreaPoint(int i) {
    const engine::Vec3 p =
        engine::Camera::main()->WorldToScreenPoint(BuyState::Instance()->Area(i)->transform.position());
    return {p.x, p.y};
  }
  std::string Script() const { return recorder_.Script(); }

 private:
  std::ostringstream trace_;
  headless::Runner runner_;
  desktop::Recorder recorder_{desktop::Recorder::Limits{30 * 60 * 60, 3u << 20, 60}};
  desktop::PointerRouter pointer_;
  desktop::FixedSteps steps_;
};

int Replay(const std::string& script, std::string& trace, int width = 1080, int height = 2340) {
  Vandrel::Core::States::ResetSharedStates();
  std::ostringstream out, diagnostics;
  headless::Runner runner(DefaultContentInMemory(width, height), out);
  const int status = runner.RunScript(script, diagnostics);
  trace = out.str() + diagnostics.str();
  return status;
}

std::string PlayASitting() {
  FakeFrontEnd game(390, 844);
  game.Frames(80, 1.0 / 30);  // the loading screen into the menu, two steps a frame
  game.Press({195, 408});     // PLAY
  game.Frames(1, 1.0 / 120);
  game.Release({195, 408});
  game.Frames(90, 1.0 / 120);  // a fast display: a step every other frame
  const engine::Vec2 a0 = game.AreaPoint(0), a1 = game.AreaPoint(1);
  game.Press(a0);  // a tap quicker than a frame
  game.Release(a0);
  game.Frames(20, 0.25);  // a stall: six steps a frame
  game.Press(a1);
  game.Frames(3, 1.0 / 60);
  game.Release(a1);
  game.Frames(40, 0.05);
  return game.Script();
}

TEST(RecorderTest, ASittingAt390x844ReplaysAtTheRunnersScreenAndMeetsEveryDigest) {
  const std::string script = PlayASitting();
  EXPECT_NE(script.find("screen 390 844 "), std::string::npos) << script;
  EXPECT_NE(script.find("pref \"money\" 5000\n"), std::string::npos) << script;
  EXPECT_NE(script.find("click at 195 408\n"), std::string::npos) << script;
  std::size_t digests = 0;
  for (std::size_t at = script.find("\ndigest "); at != std::string::npos;
       at = script.find("\ndigest ", at + 1))
    ++digests;
  EXPECT_GE(digests, 7u) << script;  // about 450 steps, a digest every 60
  // The runner's own screen is another: the recording's is the one played on.
  std::string trace;
  EXPECT_EQ(Replay(script + "expect areas.0.piece.level == 1\nexpect areas.1.piece.level == 1\n", trace),
            headless::kOk)
      << trace << script;
}

TEST(RecorderTest, AReplayThatDriftsSaysAtWhichStep) {
  std::string script = PlayASitting();
  // Another stored setting at the start: the same input leads elsewhere.
  const std::string money = "pref \"money\" 5000\n";
  script.replace(script.find(money), money.size(), "pref \"money\" 0\n");
  std::string trace;
  EXPECT_EQ(Replay(script, trace), headless::kExpectFailed);
  EXPECT_NE(trace.find("the replay drifted from the recording by step "), std::string::npos) << trace;
}

TEST(RecorderTest, ASittingPastItsLimitsStopsAndSaysSo) {
  std::string script;
  {
    Vandrel::Core::States::ResetSharedStates();
    std::ostringstream trace, diagnostics;
    headless::Runner runner(DefaultContentInMemory(390, 844), trace);
    ASSERT_EQ(runner.RunScript("boot\n", diagnostics), headless::kOk);
    desktop::Recorder recorder(desktop::Recorder::Limits{100, 1u << 20, 60});
    recorder.Begin({390, 844, {0, 0, 390, 844}}, 1, {});
    for (int i = 0; i < 150; ++i) {
      recorder.Step(*runner.world(), {1, 1}, i % 2 == 0);
      runner.world()->Step(desktop::FixedSteps::kStepSeconds);
      recorder.AfterStep(*runner.world(), runner.sceneName());
    }
    EXPECT_TRUE(recorder.full());
    EXPECT_EQ(recorder.steps(), 100);
    script = recorder.Script();
  }
  EXPECT_NE(script.find("# the recording ends here"), std::string::npos);
  std::string replayed;
  EXPECT_EQ(Replay(script, replayed), headless::kOk) << replayed;
}

}  // namespace

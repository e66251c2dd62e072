/*
 * Checks that a SpriteButton is a plain holder of click listeners: invoking onClick runs them in
 * the order they were added, and neither frames nor the pointer callbacks invoke it. Listeners
 * append to the fixture's list, which records both order and count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/screen/SpriteButton.h"

namespace gametest {
namespace {

class SpriteButtonTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    button = Object("Buy Area")->AddComponent<SpriteButton>();
  }
  SpriteButton* button = nullptr;
  std::vector<std::string> calls;
};

TEST_F(SpriteButtonTest, InvokingOnClickCallsEveryListenerInOrderEachTime) {
  button->onClick.AddListener([&] { calls.push_back("buy"); });
  button->onClick.AddListener([&] { calls.push_back("tutorial"); });
  button->onClick.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"buy", "tutorial"}));
  button->onClick.Invoke();
  // Listeners stay registered after an invocation, so the second one appends the same pair again.
  EXPECT_EQ(calls, (std::vector<std::string>{"buy", "tutorial", "buy", "tutorial"}));
}

TEST_F(SpriteButtonTest, FramesAndPointerCallbacksDoNotInvokeIt) {
  button->onClick.AddListener([&] { calls.push_back("buy"); });
  Frames(3);
  button->OnPointerDown();
  button->OnPointerUp();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace gametest

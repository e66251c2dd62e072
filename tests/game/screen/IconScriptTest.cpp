#include <gtest/gtest.h>

#include "engine/scene/Animator.h"
#include "game/GameScene.h"
#include "game/screen/IconScript.h"

namespace gametest {
namespace {

class IconScriptTest : public GameTest {
 protected:
  // The animator sits on a child, as an icon's model does; the script is created first, so it
  // relies on the batch for its reference.
  void SetUp() override {
    GameTest::SetUp();
    world->BeginBatch();
    engine::GameObject* icon = Object("Icon");
    icon->AddComponent<IconScript>()->anim = Object("Model", icon)->AddComponent<engine::Animator>();
    world->EndBatch();
    animator = icon->GetComponentInChildren<engine::Animator>();
  }
  engine::Animator* animator = nullptr;
};

TEST_F(IconScriptTest, StartsTheAttackAnimationBeforeTheFirstFrameNotAtCreation) {
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->GetBool("attack"));
  Frames(1);
  EXPECT_TRUE(animator->GetBool("attack"));
  EXPECT_EQ(animator->bools().size(), 1u);  // nothing else is touched
}

TEST_F(IconScriptTest, SetsItOnceOnly) {
  Frames(1);
  animator->SetBool("attack", false);
  Frames(5);
  EXPECT_FALSE(animator->GetBool("attack"));
}

TEST_F(IconScriptTest, WithoutAnAnimatorNothingHappens) {
  world->BeginBatch();
  Object("Bare Icon")->AddComponent<IconScript>();
  world->EndBatch();
  Frames(2);
  EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace gametest

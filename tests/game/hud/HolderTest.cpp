/*
 * Builds a small HUD of two displays and a money label, switches the displays through the holder,
 * and checks what changed and in which order. Both displays report to one shared list, so the
 * order of its entries is the order of the changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "game/hud/Holder.h"

namespace gametest {
namespace {

class HolderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The batch stays open until the holder's three fields are set.
    world->BeginBatch();
    engine::GameObject* hud = Object("HUD");
    holder = hud->AddComponent<Holder>();
    levelDisplay = Display("Level Display", "level", hud);
    moneyDisplay = Display("Money Display", "money", hud);
    label = Object("Money Text", hud);
    label->AddComponent<engine::Text>();
    holder->defaultLevel = levelDisplay;
    holder->defaultMoney = moneyDisplay;
    holder->moneyText = label->GetComponent<engine::Text>();
    world->EndBatch();
    notes.clear();  // drop the activations of the build itself
  }

  // The note gets the address of the fixture's list, so both displays write to the same one; with
  // the label "level", switching off is recorded as "level off".
  engine::GameObject* Display(const char* name, const char* noteLabel, engine::GameObject* parent) {
    engine::GameObject* o = Object(name, parent);
    auto* note = o->AddComponent<ActivationNote>();
    note->notes = &notes;
    note->label = noteLabel;
    return o;
  }

  std::vector<std::string> notes;
  Holder* holder = nullptr;
  engine::GameObject* levelDisplay = nullptr;
  engine::GameObject* moneyDisplay = nullptr;
  engine::GameObject* label = nullptr;
};

TEST_F(HolderTest, FalseHidesBothDisplaysAndTrueShowsThemAgain) {
  holder->setActiveCanvasFalse(false);
  EXPECT_FALSE(levelDisplay->activeSelf());
  EXPECT_FALSE(moneyDisplay->activeSelf());
  EXPECT_TRUE(label->activeSelf());  // only the two displays are touched
  EXPECT_TRUE(holder->gameObject().activeSelf());

  holder->setActiveCanvasFalse(true);
  EXPECT_TRUE(levelDisplay->activeInHierarchy());
  EXPECT_TRUE(moneyDisplay->activeInHierarchy());
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(HolderTest, TheLevelDisplayChangesBeforeTheMoneyDisplay) {
  holder->setActiveCanvasFalse(false);
  // Comparing the whole list also catches an extra or repeated change.
  EXPECT_EQ(notes, (std::vector<std::string>{"level off", "money off"}));
  // Without this the list would still hold the two "off" entries.
  notes.clear();
  holder->setActiveCanvasFalse(true);
  EXPECT_EQ(notes, (std::vector<std::string>{"level on", "money on"}));
}

}  // namespace
}  // namespace gametest

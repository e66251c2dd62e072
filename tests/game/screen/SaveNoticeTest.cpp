// A store that can't be written never stops a player: a new player on a full disk or a read-only
// folder buys the first eggs through the lessons as anyone would, sees the money label follow,
// and is told once on screen that the progress cannot be saved; once the store takes writes again
// the notice goes and everything played meanwhile is in the file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "game/board/BuyState.h"
#include "game/hud/Holder.h"
#include "game/match/GameManager.h"
#include "game/match/MergeState.h"
#include "game/match/Tables.h"
#include "game/match/Zorbits.h"
#include "game/screen/SaveNotice.h"
#include "game/tutorial/TutorialFinger.h"
#include "support/CaseName.h"
#include "support/DiskFaults.h"
#include "support/TempDir.h"

namespace {

class SaveNoticeTest;

struct Refusal {
  const char* name;
  std::function<void(SaveNoticeTest&)> refuse;
  bool inPlay;  // the disk fills once the game is running
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class SaveNoticeTest : public gametest::SampleSceneTest, public testing::WithParamInterface<Refusal> {
 public:
  std::string File() const { return (dir.path() / "prefs.db").string(); }
  std::unique_ptr<engine::SqlitePrefs> OpenStore() {
    engine::SqlitePrefs::Options o;
    o.onWarning = [this](std::string_view line) { warnings.emplace_back(line); };
    o.clock = [this] { return clock; };
    return std::make_unique<engine::SqlitePrefs>(File(), o);
  }
  void Boot() {
    engine::WorldServices services;
    services.prefs = store.get();
    services.log = &log;
    LoadSampleScene(services);
    Frame();
  }
  // A frame as the front ends run it: what it stores goes in one step at its end.
  void Frame() {
    engine::PrefsBatch frame(*store);
    world->Step(kFrame);
  }
  engine::GameObject* Notice() const { return world->FindFirstObjectOfType<SaveNotice>()->notice.Get(); }
  bool NoticeShown() const { return Notice()->activeInHierarchy(); }
  std::string NoticeText() const {
    const engine::Text* text = Notice()->GetComponentInChildren<engine::Text>(true);
    return text ? text->text : "";
  }
  BuyState& Board() const { return *BuyState::Instance(); }
  std::int32_t Money() const { return GameManager::Instance()->moneyValue; }
  std::string MoneyLabel() const { return Holder::Instance()->moneyText->text; }
  std::string Caption() const { return TutorialFinger::Instance()->tutorialText->text; }
  bool HasPiece(int area) const {
    return Board().Area(area)->GetComponent<MergeState>()->zorbits.Get() != nullptr;
  }

  support::TempDir dir;
  std::optional<support::DiskFaults> faults;
  std::vector<std::string> warnings;
  double clock = 50;
  support::CapturingLog log;
  std::unique_ptr<engine::SqlitePrefs> store;
};

TEST_P(SaveNoticeTest, ANewPlayerBuysTheFirstEggsIsToldOnceAndKeepsEverything) {
  const Refusal& r = GetParam();
  if (!r.inPlay) r.refuse(*this);
  store = OpenStore();
  Boot();
  EXPECT_EQ(NoticeShown(), !r.inPlay);
  if (r.inPlay) r.refuse(*this);

  const std::int32_t start = Money();
  const std::int32_t price = Tables::EggPrice(0);
  ASSERT_GE(start, 2 * price);
  EXPECT_EQ(Caption(), "BUY EGG");
  Board().buyButton(0);
  Frame();
  EXPECT_TRUE(HasPiece(0));
  EXPECT_EQ(Money(), start - price);
  EXPECT_EQ(MoneyLabel(), std::to_string(start - price));
  EXPECT_EQ(Caption(), "BUY ANOTHER EGG");
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(NoticeText(), "PROGRESS CANNOT BE SAVED");

  Board().buyButton(1);
  Frame();
  EXPECT_TRUE(HasPiece(1));
  EXPECT_EQ(MoneyLabel(), std::to_string(start - 2 * price));
  EXPECT_EQ(Caption(), "MERGE EGGS");
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(warnings.size(), 1u);  // told once
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();

  // The disk has room again: at the next try the notice goes and what was played is saved.
  faults.reset();
  clock += 1;
  Frame();
  EXPECT_FALSE(NoticeShown());
  EXPECT_TRUE(store->saving()) << store->problem();
  world.reset();
  store.reset();
  const auto stored = OpenStore()->All();
  EXPECT_EQ(stored.at("money"), start - 2 * price);
  EXPECT_EQ(stored.at("tutorialBuyIndex"), 1);
  EXPECT_EQ(stored.at("tutorialBuyIndexDouble"), 1);
}

const Refusal kRefusals[] = {
    {"full disk", [](SaveNoticeTest& t) { t.faults.emplace().FullDisk(); }, false},
    {"read-only folder", [](SaveNoticeTest& t) { t.faults.emplace().ReadOnlyFolder(t.dir.path()); }, false},
    {"disk filling during the lesson", [](SaveNoticeTest& t) { t.faults.emplace().FullDisk(); }, true},
};

INSTANTIATE_TEST_SUITE_P(Stores, SaveNoticeTest, testing::ValuesIn(kRefusals), support::CaseName());

}  // namespace

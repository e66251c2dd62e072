// The campaign's level files: the game reads one when its level is loaded, so these tests are
// what finds a bad one before a player reaches it.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/AssetStore.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/settings/GlobalSettingsHolder.h"
#include "game/GameScene.h"

namespace {

using CampaignFilesTest = gametest::SampleSceneTest;

TEST_F(CampaignFilesTest, TheGameStartsHavingReadOnlyTheLevelItPlays) {
  LoadSampleScene({});
  auto* settings = Vandrel::Core::GlobalSettingsHolder::LevelSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_GT(settings->Levels.size(), 2u);
  auto* levels = Vandrel::Core::Level::LevelBrain::Instance();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->currentLevel.Get(), settings->Levels[0].Get());
  for (std::size_t i = 0; i < settings->Levels.size(); ++i) {
    const std::string& name = settings->Levels[i].name();
    EXPECT_EQ(world->assets().readCount(name), i == 0 ? 1u : 0u) << name;
  }
  levels->LoadNextLevel();
  EXPECT_EQ(levels->currentLevel.Get(), settings->Levels[1].Get());
  EXPECT_EQ(world->assets().readCount(settings->Levels[1].name()), 1u);
  EXPECT_EQ(world->assets().readCount(settings->Levels[2].name()), 0u);
}

TEST_F(CampaignFilesTest, EveryLevelOfTheCampaignLoadsWithItsWorld) {
  LoadSampleScene({});
  auto* settings = Vandrel::Core::GlobalSettingsHolder::LevelSettings();
  ASSERT_NE(settings, nullptr);
  for (const auto& level : settings->Levels) {
    SCOPED_TRACE(level.name());
    // A bad file throws a ContentError naming it and the field, which fails the test with it.
    const Vandrel::Core::Level::LevelData* data = level.Get();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->levelName.empty());
    EXPECT_NE(data->templateObject.Get(), nullptr);
  }
}

}  // namespace

/*
 * Checks how GlobalSettingsHolder finds, caches and reports the settings assets. Each test writes
 * JSON files into a content folder of its own, asks the holder for a settings object, and uses the
 * asset store's read counts to tell a cached answer from a fresh read. Settings files are read on
 * first access and then kept until they are unloaded or the world is replaced. Level files named
 * in the level list are only checked for existence at that point and are read when a level is
 * asked for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "framework/FrameworkScene.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/settings/GlobalSettingsHolder.h"
#include "support/TempDir.h"

namespace fwtest {
namespace {

using Vandrel::Core::GlobalSettingsHolder;
using Vandrel::Core::Enum::Enum_Tutorials;

// A content folder of the test's own: tests of one binary may run side by side in separate processes.
class SettingsContent : public WorldTest {
 protected:
  void SetUp() override {
    // The registration comes before the base SetUp, so the framework's types are known by the time
    // the world exists. It runs once per test, and so repeatedly when several tests share a
    // process.
    Vandrel::Core::RegisterFrameworkTypes();
    WorldTest::SetUp();
  }
  // The extension is added here, so tests use the asset name for both writing and counting:
  // "Levels/One" is written to "Levels/One.json" and counted as "Levels/One".
  void Write(const std::string& name, const std::string& json) const { content.Write(name + ".json", json); }
  std::size_t Reads(const char* name) const { return world->assets().readCount(name); }

  // This initializer runs while the fixture is being constructed, before SetUp, so the test's own
  // folder is already chosen when the world is set up.
  const support::TempDir& content = OwnContent();
};

TEST_F(SettingsContent, TwoReadsOfTheUISettingsReturnTheSameObjectAndReadTheFileOnce) {
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "Swerve"})");
  Vandrel::Core::UISettings* first = GlobalSettingsHolder::UISettings();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->TutorialType, Enum_Tutorials::Swerve);
  EXPECT_EQ(GlobalSettingsHolder::UISettings(), first);
  // Equal pointers alone would not rule out a second read of the file; the count does.
  EXPECT_EQ(Reads("UI Settings"), 1u);
}

TEST_F(SettingsContent, EachSettingsAssetIsLoadedUnderItsOwnName) {
  Write("Global Settings", R"({"type": "GlobalSettings"})");
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "TapAndHold"})");
  Write("Level Settings", R"({"type": "LevelSettings", "Levels": []})");
  auto* global = GlobalSettingsHolder::GlobalSettings();
  auto* ui = GlobalSettingsHolder::UISettings();
  auto* levels = GlobalSettingsHolder::LevelSettings();
  ASSERT_TRUE(global && ui && levels);
  EXPECT_EQ(ui->TutorialType, Enum_Tutorials::TapAndHold);
  EXPECT_TRUE(levels->Levels.empty());
  EXPECT_EQ(GlobalSettingsHolder::GlobalSettings(), global);
  EXPECT_EQ(GlobalSettingsHolder::LevelSettings(), levels);
  // Global Settings and Level Settings have been asked for twice by now and UI Settings once, yet
  // each was read a single time.
  for (const char* name : {"Global Settings", "UI Settings", "Level Settings"})
    EXPECT_EQ(Reads(name), 1u) << name;
}

TEST_F(SettingsContent, TheSettingsFilesMaySetEveryField) {
  // An enumeration may be given as a number as well as by name: 3 reads as SlingAndRelease. A null
  // templateObject leaves an empty reference.
  Write("UI Settings", R"({"type": "UISettings", "UITemplate": "Default", "TutorialType": 3,
                           "templateObjects": [{"UITemplate": "Default", "templateObject": null}]})");
  Write("Levels/Cave",
        R"({"type": "LevelData", "levelNameType": "Bonus", "levelName": "Cave", "useNavmesh": true})");
  Write("Levels/Two", R"({"type": "LevelData", "levelNameType": "Id"})");
  Write("Level Settings",
        R"({"type": "LevelSettings", "Levels": [{"asset": "Levels/Cave"}, {"asset": "Levels/Two"}]})");

  auto* ui = GlobalSettingsHolder::UISettings();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->TutorialType, Enum_Tutorials::SlingAndRelease);
  ASSERT_EQ(ui->templateObjects.size(), 1u);
  EXPECT_FALSE(ui->templateObjects[0].templateObject);

  auto* levels = GlobalSettingsHolder::LevelSettings();
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->Levels.size(), 2u);
  ASSERT_TRUE(levels->Levels[0] && levels->Levels[1]);
  EXPECT_EQ(levels->Levels[0]->levelNameType, Vandrel::Core::Enum::Enum_LevelType::Bonus);
  EXPECT_EQ(levels->Levels[0]->levelName, "Cave");
  EXPECT_TRUE(levels->Levels[0]->useNavmesh);
  EXPECT_EQ(levels->Levels[1]->levelNameType, Vandrel::Core::Enum::Enum_LevelType::Id);
  // Levels/Two leaves useNavmesh out, so this shows its default.
  EXPECT_FALSE(levels->Levels[1]->useNavmesh);
}

// A campaign of many levels costs a name each when the settings load: each level's file is read
// when the level is, and its faults are told then, with the file and the field.
TEST_F(SettingsContent, ALevelFileIsReadWhenTheLevelIsAndItsFaultsAreToldThen) {
  Write("Levels/One", R"({"type": "LevelData", "levelName": "Meadow"})");
  // The three faulty files fail in different ways: a number where a string belongs, JSON that
  // breaks off before a value, and a valid file of another type.
  Write("Levels/Broken", R"({"type": "LevelData", "levelName": 7})");
  Write("Levels/Torn", R"({"type": "LevelData", "levelName": )");
  Write("Levels/Other", R"({"type": "UISettings"})");
  Write("Level Settings", R"({"type": "LevelSettings", "Levels": [{"asset": "Levels/One"},
        {"asset": "Levels/Broken"}, {"asset": "Levels/Torn"}, {"asset": "Levels/Other"}, null]})");
  auto* levels = GlobalSettingsHolder::LevelSettings();
  ASSERT_NE(levels, nullptr);
  // A fatal check, because the code below indexes entries up to 4. The null counts as an entry, so
  // the positions in the file and in the list agree.
  ASSERT_EQ(levels->Levels.size(), 5u);
  for (const char* name : {"Levels/One", "Levels/Broken", "Levels/Torn", "Levels/Other"})
    EXPECT_EQ(Reads(name), 0u) << name << " is read only when asked for";

  // The first Get reads the file; the later ones return the same object, which is why the count
  // below stays at 1.
  ASSERT_NE(levels->Levels[0].Get(), nullptr);
  EXPECT_EQ(levels->Levels[0]->levelName, "Meadow");
  EXPECT_EQ(levels->Levels[0].Get(), levels->Levels[0].Get());
  EXPECT_EQ(Reads("Levels/One"), 1u);
  EXPECT_EQ(Reads("Levels/Broken"), 0u);
  EXPECT_EQ(levels->Levels[4].Get(), nullptr) << "a null entry names no level";

  // What the error must name: the file with its extension, and the JSON pointer of the field. The
  // pointer is empty for the torn file, since text that cannot be parsed has no field to point at.
  struct Fault {
    std::size_t index;
    const char* file;
    const char* pointer;
  };
  for (const Fault& f : {Fault{1, "Levels/Broken.json", "/levelName"}, Fault{2, "Levels/Torn.json", ""},
                         Fault{3, "Levels/Other.json", "/type"}}) {
    SCOPED_TRACE(f.file);
    try {
      levels->Levels[f.index].Get();
      // Reached only if Get returns normally. An exception of another type would pass the handler
      // and be reported by GoogleTest as a failure.
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), f.file);
      EXPECT_EQ(e.pointer(), f.pointer);
    }
  }
}

// Existence is checked when the list loads, contents are not. The error therefore names the list's
// own file and the zero-based entry, so "/Levels/1" is the second level, and the missing asset
// appears in the message.
TEST_F(SettingsContent, ALevelListNamingAMissingFileIsRefusedWhenTheSettingsLoad) {
  Write("Levels/One", R"({"type": "LevelData"})");
  Write("Level Settings",
        R"({"type": "LevelSettings", "Levels": [{"asset": "Levels/One"}, {"asset": "Levels/Gone"}]})");
  try {
    GlobalSettingsHolder::LevelSettings();
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.file(), "Level Settings.json");
    EXPECT_EQ(e.pointer(), "/Levels/1");
    EXPECT_NE(std::string(e.what()).find("Levels/Gone"), std::string::npos) << e.what();
  }
  // The entry that does exist was checked without being read.
  EXPECT_EQ(Reads("Levels/One"), 0u);
}

TEST_F(SettingsContent, AMissingLevelSettingsIsNoneOnEveryAccessAndIsLookedForAgain) {
  EXPECT_EQ(GlobalSettingsHolder::LevelSettings(), nullptr);
  EXPECT_EQ(GlobalSettingsHolder::LevelSettings(), nullptr);
  // The miss is not remembered: a file that appears later is found by the next access.
  Write("Level Settings", R"({"type": "LevelSettings"})");
  Vandrel::Core::LevelSettings* found = GlobalSettingsHolder::LevelSettings();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(GlobalSettingsHolder::LevelSettings(), found);
  // The two lookups that found no file are not counted as reads.
  EXPECT_EQ(Reads("Level Settings"), 1u);
}

TEST_F(SettingsContent, AfterAnUnloadTheNextAccessLoadsTheFileAgain) {
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "Swerve"})");
  Vandrel::Core::UISettings* first = GlobalSettingsHolder::UISettings();
  ASSERT_NE(first, nullptr);
  // From here on the old pointer must not be used. The test compares the content and the read
  // count instead of addresses, since a new object may be placed where the old one was.
  world->assets().Unload(first);
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "SlingAndRelease"})");
  Vandrel::Core::UISettings* again = GlobalSettingsHolder::UISettings();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->TutorialType, Enum_Tutorials::SlingAndRelease);
  EXPECT_EQ(Reads("UI Settings"), 2u);
}

TEST_F(SettingsContent, AnAssetOfAnEarlierWorldIsNotHandedOutInTheNext) {
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "Swerve"})");
  ASSERT_NE(GlobalSettingsHolder::UISettings(), nullptr);
  // The old world goes before the file is rewritten, so the new value can only come from a read
  // made by the next world.
  world.reset();
  Write("UI Settings", R"({"type": "UISettings", "TutorialType": "TapAndHold"})");
  Rebuild();
  Vandrel::Core::UISettings* fresh = GlobalSettingsHolder::UISettings();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->TutorialType, Enum_Tutorials::TapAndHold);
  // The count belongs to the new world's asset store, so it starts afresh and is 1, not 2.
  EXPECT_EQ(Reads("UI Settings"), 1u);
}

}  // namespace
}  // namespace fwtest

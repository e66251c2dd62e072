/*
 * Checks that PrefsBrain passes two integers through to the preference store under the keys
 * "levelindex" and "levelnum". The parameterized test seeds the store before the component is
 * added, then compares both reads with the expected pair. The other two tests work in opposite
 * directions: one writes through the component and inspects the store, the other changes the store
 * and reads through the component. Together they pin the defaults, 0 for the index and 1 for the
 * number, and the clamping of the number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include "framework/FrameworkScene.h"
#include "framework/core/Required.h"

namespace fwtest {
namespace {

// The stored values before the read (none when the key is absent) and what the two properties read.
struct ReadCase {
  const char* label;
  // GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }
  std::optional<std::int32_t> storedIndex, storedNumber;
  std::int32_t index, number;
};

class PrefsBrainRead : public WorldTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PrefsBrainRead, ReadsTheStoredValueOrTheDefaultWhenTheKeyIsAbsent) {
  const ReadCase& c = GetParam();
  if (c.storedIndex) prefs.SetInt("levelindex", *c.storedIndex);
  if (c.storedNumber) prefs.SetInt("levelnum", *c.storedNumber);
  Add<PrefsBrain>("PrefsBrain");
  PrefsBrain& brain = Vandrel::Core::Required(PrefsBrain::Instance(), "PrefsBrain");
  EXPECT_EQ(brain.LevelIndex(), c.index);
  EXPECT_EQ(brain.LevelNumber(), c.number);
  // Reading stores nothing but a clamped value.
  EXPECT_EQ(prefs.HasKey("levelindex"), c.storedIndex.has_value());
  // Only the presence of the key is compared, so the clamped cases pass here whatever value the
  // store holds after the read.
  EXPECT_EQ(prefs.HasKey("levelnum"), c.storedNumber.has_value());
}

// The index comes back exactly as stored, so -2 reads as -2, while a number of -9 reads as 0 and
// INT32_MAX as 999999.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsBrainRead,
                         ::testing::Values(ReadCase{"FirstRun", std::nullopt, std::nullopt, 0, 1},
                                           ReadCase{"StoredZeros", 0, 0, 0, 0},
                                           ReadCase{"Stored", 3, 12, 3, 12},
                                           ReadCase{"OnlyIndexStored", 5, std::nullopt, 5, 1},
                                           ReadCase{"OnlyNumberStored", std::nullopt, 7, 0, 7},
                                           // A level number outside 0..999999 is clamped, like the
                                           // other stored values: no negative prize, no overflow.
                                           ReadCase{"NegativeNumberClamped", -2, -9, -2, 0},
                                           ReadCase{"HugeNumberClamped", 1, INT32_MAX, 1, 999999}),
                         [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(WorldTest, PrefsBrainWritesGoToTheStoreAtOnce) {
  auto* brain = Add<PrefsBrain>("PrefsBrain");
  brain->SetLevelIndex(4);
  // Comparing the whole map also proves that setting the index creates no "levelnum" entry.
  EXPECT_EQ(prefs.All(), (std::map<std::string, std::int32_t>{{"levelindex", 4}}));
  brain->SetLevelNumber(0);
  EXPECT_EQ(prefs.All(), (std::map<std::string, std::int32_t>{{"levelindex", 4}, {"levelnum", 0}}));
  EXPECT_EQ(brain->LevelNumber(), 0) << "a stored 0 is not the default";
  brain->SetLevelIndex(2);
  brain->SetLevelNumber(13);
  EXPECT_EQ(prefs.GetInt("levelindex"), 2);
  EXPECT_EQ(prefs.GetInt("levelnum"), 13);
  EXPECT_EQ(brain->LevelIndex(), 2);
  EXPECT_EQ(brain->LevelNumber(), 13);
}

TEST_F(WorldTest, PrefsBrainReadsAChangeMadeBehindItsBack) {
  // Nothing is kept in the manager: every read goes to the store.
  auto* brain = Add<PrefsBrain>("PrefsBrain");
  ASSERT_EQ(brain->LevelNumber(), 1);
  prefs.SetInt("levelnum", 8);
  EXPECT_EQ(brain->LevelNumber(), 8);
  // With the key gone the read falls back to the default of 1, not to the 8 seen just before.
  prefs.DeleteKey("levelnum");
  EXPECT_EQ(brain->LevelNumber(), 1);
}

}  // namespace
}  // namespace fwtest

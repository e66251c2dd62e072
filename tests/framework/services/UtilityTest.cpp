// The random and math helpers: results, failures, and that every draw comes from the run's game
// stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/world/World.h"
#include "framework/base/enums/Enum_PoolObject.h"
#include "framework/base/enums/Enum_Sounds.h"
#include "framework/services/MathUtility.h"
#include "framework/services/RandomUtility.h"
#include "support/WorldFixture.h"

namespace {
// The values start above zero and have gaps, so a pick that returned a position (0, 1 or 2) in
// place of a member's value would match none of them.
enum class Suit : std::int32_t { Clubs = 3, Hearts = 7, Spades = 11 };
}  // namespace

// A specialization cannot be declared inside the unnamed namespace, so that namespace is closed
// around it. It has to come before the first use of the names of Suit, which is the static_assert
// below. The values repeat the enum's by hand and must be kept equal to it.
template <>
struct engine::EnumNames<Suit> {
  static constexpr engine::EnumMember list[] = {{"Clubs", 3}, {"Hearts", 7}, {"Spades", 11}};
  static constexpr std::span<const engine::EnumMember> members{list};
};

namespace {

using Vandrel::Scripts::Utilities::EnumWithMembers;
using Vandrel::Scripts::Utilities::MathUtility;
using Vandrel::Scripts::Utilities::RandomUtility;

// There is nothing to pick from the member-less keys, so asking for one does not compile.
static_assert(EnumWithMembers<Suit>);
static_assert(!EnumWithMembers<Vandrel::Core::Enum::Enum_PoolObject>);
static_assert(!EnumWithMembers<Vandrel::Core::Enum::Enum_Sounds>);

class Utilities : public support::WorldFixture {
 protected:
  // Rebuilds the world with the given seed, so its random streams start over. Pointers into the
  // former world must not be kept across this call.
  void Seed(std::uint64_t s) {
    seed = s;
    Rebuild();
  }
  void SetUp() override { Seed(1); }
  // Calls `f` n times and keeps the results in the order drawn, so two runs can be compared draw
  // by draw.
  template <class F>
  std::vector<decltype(std::declval<F>()())> Draws(int n, F&& f) {
    std::vector<decltype(f())> out;
    for (int i = 0; i < n; ++i) out.push_back(f());
    return out;
  }
};

// An angle strictly above 180 loses 360 once; anything else is unchanged. So 180 stays, 181
// becomes -179, 900 only comes down to 540, and -400 is not raised.
TEST(MathUtility, CalculateEulerAngelFoldsEachAngleAbove180Once) {
  struct Case {
    engine::Vec3 in, out;
  } cases[] = {
      {{350, 180, 10}, {-10, 180, 10}},
      {{540, -30, 181}, {180, -30, -179}},
      {{0, 360, 180.5f}, {0, 0, -179.5f}},
      {{-400, 900, 179.9f}, {-400, 540, 179.9f}},
  };
  for (const auto& c : cases) {
    const engine::Vec3 got = MathUtility::CalculateEulerAngel(c.in);
    SCOPED_TRACE(std::to_string(c.in.x) + ", " + std::to_string(c.in.y) + ", " + std::to_string(c.in.z));
    EXPECT_FLOAT_EQ(got.x, c.out.x);
    EXPECT_FLOAT_EQ(got.y, c.out.y);
    EXPECT_FLOAT_EQ(got.z, c.out.z);
  }
}

TEST(MathUtility, BoolReturnGivesTheFirstChoiceWhenTrue) {
  EXPECT_EQ(MathUtility::BoolReturn(true, 1, 2), 1);
  EXPECT_EQ(MathUtility::BoolReturn(false, 1, 2), 2);
  // The type is spelled out so that the literals become strings and are compared by content.
  EXPECT_EQ(MathUtility::BoolReturn<std::string>(true, "first", "second"), "first");
  EXPECT_EQ(MathUtility::BoolReturn<std::string>(false, "first", "second"), "second");
  EXPECT_EQ(MathUtility::BoolReturn(false, Suit::Clubs, Suit::Spades), Suit::Spades);
}

TEST_F(Utilities, RandomItemOfOneIsThatOneAndOfNoneIsAnError) {
  const std::vector<std::string> one{"only"};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomUtility::RandomItem(one), "only");
  // Caught by hand because the message is checked as well as the type.
  try {
    RandomUtility::RandomItem(std::vector<int>{});
    ADD_FAILURE() << "an empty list gave an item";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
  }
}

TEST_F(Utilities, RandomPicksReachEveryChoiceAndNothingElse) {
  const std::vector<int> list{10, 20, 30};
  // With even odds, 300 draws miss one of three choices with a chance of about 10^-52, and the
  // fixed seed makes the outcome repeatable. Comparing sets catches both a missing choice and a
  // foreign one.
  const auto items = Draws(300, [&] { return RandomUtility::RandomItem(list); });
  EXPECT_EQ(std::set<int>(items.begin(), items.end()), (std::set<int>{10, 20, 30}));

  const auto suits = Draws(300, [] { return RandomUtility::RandomEnumValue<Suit>(); });
  EXPECT_EQ(std::set<Suit>(suits.begin(), suits.end()),
            (std::set<Suit>{Suit::Clubs, Suit::Hearts, Suit::Spades}));

  const auto signs = Draws(300, [] { return MathUtility::NegativeOrPositive(); });
  EXPECT_EQ(std::set<int>(signs.begin(), signs.end()), (std::set<int>{-1, 1}));
}

TEST_F(Utilities, DrawsComeFromTheRunsGameStreamAndLeaveTheEnginesAlone) {
  const auto first = Draws(64, [] { return RandomUtility::RandomBool(); });
  // Read after 64 game draws, while the value after reseeding is read before any. They agree only
  // if the game draws left the engine's stream where it was.
  const std::uint32_t engineNext = world->engineRandom().NextU32();
  Seed(1);
  const std::uint32_t engineUntouched = world->engineRandom().NextU32();
  // An engine number has already been drawn in this world, yet these draws still match the first
  // run, so the two streams are independent in this direction too.
  const auto again = Draws(64, [] { return MathUtility::NegativeOrPositive(); });
  Seed(2);
  const auto other = Draws(64, [] { return RandomUtility::RandomBool(); });

  EXPECT_EQ(engineNext, engineUntouched) << "the engine's own stream is not drawn from";
  std::vector<bool> signsAsBools;
  for (int s : again) signsAsBools.push_back(s == 1);
  EXPECT_EQ(signsAsBools, first) << "the same seed draws the same; +1 is a true coin";
  EXPECT_NE(other, first) << "another seed draws otherwise";
}

TEST_F(Utilities, UniqueIntsNeverRepeatAndStayInRange) {
  // Kept across the reseeding below, so values from both worlds are checked against each other.
  std::set<std::int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::int32_t v = RandomUtility::GetRandomUniqueInt();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10'000'000);
    ASSERT_TRUE(seen.insert(v).second) << v << " came twice";
  }
  // The same seed starts the stream over, so its first numbers would come again. They are refused
  // only because the record of used values outlives the world.
  Seed(1);
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(seen.insert(RandomUtility::GetRandomUniqueInt()).second)
        << "unique for the whole run, across worlds";
}

TEST_F(Utilities, AUniqueDrawRefusesOnceEveryValueIsTaken) {
  // With a bound of 3 the values are 0, 1 and 2. 1 is taken, so two draws must give 0 and 2 in
  // either order, and each is added to `used`. The list then holds all three, and another draw
  // throws instead of searching forever.
  std::vector<std::int32_t> used{1};
  std::set<std::int32_t> drawn;
  drawn.insert(RandomUtility::DrawUnique(used, 3));
  drawn.insert(RandomUtility::DrawUnique(used, 3));
  EXPECT_EQ(drawn, (std::set<std::int32_t>{0, 2}));
  EXPECT_EQ(used.size(), 3u);
  EXPECT_THROW(RandomUtility::DrawUnique(used, 3), std::length_error);
  // A bound of 0 leaves no value to draw, so even an empty list is refused.
  std::vector<std::int32_t> none;
  EXPECT_THROW(RandomUtility::DrawUnique(none, 0), std::length_error);
}

}  // namespace

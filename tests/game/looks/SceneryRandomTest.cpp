// The scenery's random stream draws what the content tool's generator drew from the same seed, bit
// for bit: the words, the doubles, a span and the picks by rejection, also after the state has
// been stirred again (past its 624 words). The numbers are the tool's, printed once.

#include "game/looks/SceneryRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct Drawn {
  std::uint32_t seed;
  std::array<std::uint32_t, 3> words;  // the first three words of the seed
  double unit, between;                // then, from the seed again: a unit, a span of 3.3 to 4.3
  std::array<std::uint32_t, 5> belowFour, belowFive;
  std::uint32_t wordAfter700;  // 700 words later
};

constexpr Drawn kDrawn[] = {
    {0,
     {3626764237U, 1654615998U, 3255389356U},
     0.8444218515250481,
     4.057954402940302,
     {3, 0, 2, 3, 3},
     {2, 3, 2, 4, 1},
     637230909U},
    {1001,
     {3421589840U, 3988255189U, 251797747U},
     0.7966509679599704,
     3.3586262327480343,
     {1, 0, 3, 1, 3},
     {2, 4, 3, 4, 1},
     2230712928U},
    {2147483647,
     {1364760256U, 4023463762U, 3510513048U},
     0.3177580158172969,
     4.117355007829987,
     {1, 2, 2, 0, 1},
     {1, 1, 4, 3, 2},
     3203661253U},
    {4294967295U,
     {2728839433U, 2661025012U, 872737089U},
     0.6353574441341173,
     3.5031999395440776,
     {2, 2, 3, 2, 2},
     {3, 3, 0, 1, 4},
     3121350928U},
};

TEST(SceneryRandom, DrawsWhatTheContentToolDrewFromTheSameSeed) {
  for (const Drawn& d : kDrawn) {
    SCOPED_TRACE(d.seed);
    SceneryRandom words(d.seed);
    for (std::uint32_t w : d.words) EXPECT_EQ(words.NextWord(), w);

    SceneryRandom r(d.seed);
    EXPECT_EQ(r.Unit(), d.unit);
    EXPECT_EQ(r.Between(3.3, 4.3), d.between);
    for (std::uint32_t v : d.belowFour) EXPECT_EQ(r.Below(4), v);
    for (std::uint32_t v : d.belowFive) EXPECT_EQ(r.Below(5), v);
    for (int i = 0; i < 700; ++i) r.NextWord();
    EXPECT_EQ(r.NextWord(), d.wordAfter700);
  }
}

}  // namespace

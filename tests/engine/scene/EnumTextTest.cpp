// The text form of enumeration values: a member's name, or the decimal digits of the value.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/scene/EnumText.h"

namespace {
// Lime repeats the value of Green and Navy is negative, so the cases cover a shared value and a
// signed one.
enum class Colour : std::int32_t { Red = 0, Green = 5, Lime = 5, Navy = -2 };
// Gets no EnumNames specialisation, so even 0 has to come out as digits.
enum class Bare : std::int32_t {};
}  // namespace

template <>
struct engine::EnumNames<Colour> {
  // Green is listed ahead of Lime, and the test expects 5 to read "Green".
  static constexpr engine::EnumMember list[] = {{"Red", 0}, {"Green", 5}, {"Lime", 5}, {"Navy", -2}};
  static constexpr std::span<const engine::EnumMember> members{list};
};

namespace {

TEST(EnumText, NamesAMemberAndSpellsAnyOtherValue) {
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "Red"},
      {5, "Green"},
      {-2, "Navy"},
      {1, "1"},
      {-1, "-1"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  // The fixed underlying type makes this cast valid for any int32, including values such as 1 that
  // no member has.
  for (const auto& c : cases) EXPECT_EQ(engine::EnumText(static_cast<Colour>(c.value)), c.text) << c.value;
}

TEST(EnumText, AKeyWithoutMembersIsItsDigits) {
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {42, "42"}, {-7, "-7"}, {1000000, "1000000"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(engine::EnumText(static_cast<Bare>(c.value)), c.text) << c.value;
}

}  // namespace

/*
 * Runs engine::ParseStoredInt over a table of texts and checks both its result and its output
 * argument. Only the plain decimal form of a 32-bit integer is accepted, so signs, zeros, spaces
 * and range each have refused rows. Failing rows are described through PrintTo, which gtest finds
 * by argument-dependent lookup.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "engine/prefs/Prefs.h"

namespace {

struct ParseCase {
  std::string text;
  bool ok;
  // Ignored when ok is false; those rows just hold 0.
  std::int32_t value;
};

// The case as it reads, with a NUL shown, where the framework would print its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  std::string shown;
  for (char ch : c.text) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
  *os << '"' << shown << "\" " << (c.ok ? "reads " + std::to_string(c.value) : std::string("is refused"));
}

class ParseStoredIntTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStoredIntTest, ReadsExactlyWhatAStoreWrites) {
  // No row expects -99, so a parser that returns true without writing v fails too.
  std::int32_t v = -99;
  EXPECT_EQ(engine::ParseStoredInt(GetParam().text, v), GetParam().ok);
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : -99) << "a refused text leaves the value alone";
}

using namespace std::string_literals;
// The s suffix keeps the full length: "5\0"s holds two characters, while a plain literal would
// stop at the NUL and become the valid "5".
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseStoredIntTest,
    testing::Values(ParseCase{"0", true, 0}, ParseCase{"310", true, 310}, ParseCase{"-42", true, -42},
                    ParseCase{"2147483647", true, INT32_MAX}, ParseCase{"-2147483648", true, INT32_MIN},
                    ParseCase{"", false, 0}, ParseCase{"-", false, 0}, ParseCase{"1e3", false, 0},
                    ParseCase{"12 ", false, 0}, ParseCase{" 12", false, 0}, ParseCase{"00", false, 0},
                    ParseCase{"007", false, 0}, ParseCase{"-0", false, 0}, ParseCase{"+5", false, 0},
                    ParseCase{"2147483648", false, 0}, ParseCase{"-2147483649", false, 0},
                    ParseCase{"0x10", false, 0}, ParseCase{"1.5", false, 0},
                    // What C's strings would read as 5: the text goes on after the NUL.
                    ParseCase{"5\0junk"s, false, 0}, ParseCase{"5\0"s, false, 0}));

}  // namespace

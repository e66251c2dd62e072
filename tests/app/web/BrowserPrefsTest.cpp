#include "app/web/BrowserPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The browser's storage as a map that the test can look into.
class MapStorage final : public web::ItemStorage {
 public:
  explicit MapStorage(std::map<std::string, std::string>& items) : items_(items) {}
  bool Get(const std::string& key, std::string& value) const override {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    value = it->second;
    return true;
  }
  void Set(const std::string& key, const std::string& value) override { items_[key] = value; }
  void Remove(const std::string& key) override { items_.erase(key); }
  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    for (const auto& [k, v] : items_) keys.push_back(k);
    return keys;
  }

 private:
  std::map<std::string, std::string>& items_;
};

struct Store {
  std::map<std::string, std::string> items;
  std::vector<std::string> warnings;
  web::BrowserPrefs prefs{std::make_unique<MapStorage>(items),
                          [this](std::string_view w) { warnings.emplace_back(w); }};
};

TEST(BrowserPrefsTest, EachKeyIsOneItemHoldingItsDecimalValue) {
  Store s;
  s.prefs.SetInt("money", 310);
  s.prefs.SetInt("level", -2);
  EXPECT_EQ(s.items, (std::map<std::string, std::string>{{"mergemarch.pref.level", "-2"},
                                                         {"mergemarch.pref.money", "310"}}));
  EXPECT_EQ(s.prefs.GetInt("money"), 310);
  EXPECT_TRUE(s.prefs.HasKey("level"));
  EXPECT_FALSE(s.prefs.HasKey("other"));
  EXPECT_EQ(s.prefs.GetInt("other", 7), 7);
  s.prefs.DeleteKey("money");
  EXPECT_FALSE(s.prefs.HasKey("money"));
  EXPECT_EQ(s.items.count("mergemarch.pref.money"), 0u);
  EXPECT_TRUE(s.warnings.empty());
}

TEST(BrowserPrefsTest, TheWholeRangeOfIntegersComesBack) {
  Store s;
  for (const std::int32_t v : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
    s.prefs.SetInt("k", v);
    EXPECT_EQ(s.prefs.GetInt("k", 12345), v);
  }
}

TEST(BrowserPrefsTest, AllListsOnlyTheGamesItems) {
  Store s;
  s.items["someone.else"] = "hello";
  s.prefs.SetInt("b", 2);
  s.prefs.SetInt("a", 1);
  EXPECT_EQ(s.prefs.All(), (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(s.items["someone.else"], "hello");
}

class DamagedValueTest : public testing::TestWithParam<const char*> {};

TEST_P(DamagedValueTest, IsSetAsideWithAWarningAndTheDefaultUsed) {
  Store s;
  s.items["mergemarch.pref.money"] = GetParam();
  s.prefs.SetInt("level", 3);
  EXPECT_FALSE(s.prefs.HasKey("money"));
  EXPECT_EQ(s.prefs.GetInt("money", 310), 310);
  EXPECT_EQ(s.items.count("mergemarch.pref.money"), 0u);
  EXPECT_EQ(s.items["mergemarch.damaged.money"], GetParam());
  ASSERT_EQ(s.warnings.size(), 1u);
  EXPECT_NE(s.warnings[0].find("money"), std::string::npos);
  // What else is stored is untouched, and a new value is kept again.
  EXPECT_EQ(s.prefs.All(), (std::map<std::string, std::int32_t>{{"level", 3}}));
  s.prefs.SetInt("money", 5);
  EXPECT_EQ(s.prefs.GetInt("money"), 5);
}

TEST_P(DamagedValueTest, IsSetAsideWhenAllMeetsIt) {
  Store s;
  s.items["mergemarch.pref.money"] = GetParam();
  EXPECT_TRUE(s.prefs.All().empty());
  EXPECT_EQ(s.items.count("mergemarch.damaged.money"), 1u);
  EXPECT_EQ(s.warnings.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedValueTest,
                         testing::Values("lots", "", "12abc", "1.5", " 12", "+5", "007", "-0", "2147483648",
                                         "-2147483649", "99999999999", "0x10"));

struct ParseCase {
  const char* text;
  bool ok;
  std::int32_t value;
};

// The case as it reads, where the framework would print its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << (c.ok ? "reads " + std::to_string(c.value) : std::string("is refused"));
}

class ParseStoredIntTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStoredIntTest, ReadsExactlyWhatSetIntWrites) {
  std::int32_t v = -99;
  EXPECT_EQ(web::ParseStoredInt(GetParam().text, v), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_EQ(v, GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseStoredIntTest,
                         testing::Values(ParseCase{"0", true, 0}, ParseCase{"310", true, 310},
                                         ParseCase{"-42", true, -42},
                                         ParseCase{"2147483647", true, INT32_MAX},
                                         ParseCase{"-2147483648", true, INT32_MIN}, ParseCase{"", false, 0},
                                         ParseCase{"-", false, 0}, ParseCase{"1e3", false, 0},
                                         ParseCase{"12 ", false, 0}, ParseCase{"00", false, 0}));

}  // namespace

#include "app/web/BrowserPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::map<std::string, std::string>;

// The browser's storage as a map the test looks into, with a quota in characters (keys and
// values, as a browser counts them) and a switch that makes every call throw.
struct Browser {
  Items items;
  std::size_t quota = SIZE_MAX;
  bool denied = false;
  bool changed = false;  // a storage event is waiting

  std::size_t Used() const {
    std::size_t n = 0;
    for (const auto& [k, v] : items) n += k.size() + v.size();
    return n;
  }
};

class MapStorage final : public web::ItemStorage {
 public:
  explicit MapStorage(Browser& b) : b_(b) {}
  Got Get(const std::string& key, std::string& value, std::string& why) const override {
    if (b_.denied) return why = "SecurityError", Got::kRefused;
    auto it = b_.items.find(key);
    if (it == b_.items.end()) return Got::kAbsent;
    value = it->second;
    return Got::kValue;
  }
  bool Set(const std::string& key, const std::string& value, std::string& why) override {
    if (b_.denied) return why = "SecurityError", false;
    auto it = b_.items.find(key);
    const std::size_t before = it == b_.items.end() ? 0 : key.size() + it->second.size();
    if (b_.Used() - before + key.size() + value.size() > b_.quota) return why = "QuotaExceededError", false;
    b_.items[key] = value;
    return true;
  }
  bool Remove(const std::string& key, std::string& why) override {
    if (b_.denied) return why = "SecurityError", false;
    b_.items.erase(key);
    return true;
  }
  bool Keys(std::string_view prefix, std::vector<std::string>& keys, std::string& why) const override {
    if (b_.denied) return why = "SecurityError", false;
    for (const auto& [k, v] : b_.items)
      if (k.rfind(prefix, 0) == 0) keys.push_back(k);
    return true;
  }
  bool ChangedElsewhere() override { return std::exchange(b_.changed, false); }

 private:
  Browser& b_;
};

// A page's sitting on the browser `b`, with its own clock.
struct Sitting {
  explicit Sitting(Browser& b, const char* token = "A")
      : prefs(std::make_unique<MapStorage>(b), Options(token)) {}
  web::BrowserPrefs::Options Options(const char* token) {
    web::BrowserPrefs::Options o;
    o.warn = [this](std::string_view w) { warnings.emplace_back(w); };
    o.sitting = token;
    o.clock = [this] { return now; };
    return o;
  }
  // One frame: a batch with `fn`'s writes, a second later than the last.
  template <class Fn>
  void Frame(Fn&& fn) {
    now += 1;
    engine::PrefsBatch batch(prefs);
    fn();
  }
  double now = 0;
  std::vector<std::string> warnings;
  web::BrowserPrefs prefs;
};

std::map<std::string, std::string> Prefs(const Browser& b) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : b.items)
    if (k.rfind(web::BrowserPrefs::kPrefix, 0) == 0) out[k.substr(web::BrowserPrefs::kPrefix.size())] = v;
  return out;
}

TEST(BrowserPrefsTest, EachKeyIsOneItemHoldingItsDecimalValue) {
  Browser b;
  Sitting s(b);
  s.prefs.SetInt("money", 310);
  s.prefs.SetInt("level", -2);
  EXPECT_EQ(Prefs(b), (std::map<std::string, std::string>{{"level", "-2"}, {"money", "310"}}));
  EXPECT_EQ(s.prefs.GetInt("money"), 310);
  EXPECT_TRUE(s.prefs.HasKey("level"));
  EXPECT_FALSE(s.prefs.HasKey("other"));
  EXPECT_EQ(s.prefs.GetInt("other", 7), 7);
  s.prefs.DeleteKey("money");
  EXPECT_FALSE(s.prefs.HasKey("money"));
  EXPECT_EQ(b.items.count("mergemarch.pref.money"), 0u);
  EXPECT_TRUE(s.prefs.saving());
  EXPECT_TRUE(s.warnings.empty());
}

TEST(BrowserPrefsTest, TheWholeRangeOfIntegersComesBackAfterAReload) {
  Browser b;
  for (const std::int32_t v : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
    Sitting(b).prefs.SetInt("k", v);
    EXPECT_EQ(Sitting(b).prefs.GetInt("k", 12345), v);
  }
}

TEST(BrowserPrefsTest, AllListsOnlyTheGamesItems) {
  Browser b;
  b.items["someone.else"] = "hello";
  Sitting s(b);
  s.prefs.SetInt("b", 2);
  s.prefs.SetInt("a", 1);
  EXPECT_EQ(s.prefs.All(), (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(b.items["someone.else"], "hello");
}

// A full storage, or one that refuses every write, still gives a returning player's progress.
TEST(BrowserPrefsTest, EverythingStoredIsReadWhenWritesAreRefused) {
  Browser b;
  b.items = {{"mergemarch.pref.money", "5000"}, {"mergemarch.pref.levelnum", "8"}};
  b.quota = b.Used();
  Sitting s(b);
  EXPECT_EQ(s.prefs.GetInt("money"), 5000);
  EXPECT_EQ(s.prefs.GetInt("levelnum"), 8);
  EXPECT_FALSE(s.prefs.saving());
  EXPECT_NE(s.prefs.problem().find("QuotaExceededError"), std::string::npos) << s.prefs.problem();
}

TEST(BrowserPrefsTest, ARefusedWriteIsReadFromMemoryAndStoredOnceThereIsRoom) {
  Browser b;
  Sitting s(b);
  s.Frame([&] { s.prefs.SetInt("money", 300); });
  b.quota = b.Used();  // full: a longer value no longer fits
  s.Frame([&] { s.prefs.SetInt("tutorialBuyIndex", 1); });
  EXPECT_EQ(s.prefs.GetInt("tutorialBuyIndex"), 1);
  EXPECT_FALSE(s.prefs.saving());
  ASSERT_EQ(s.warnings.size(), 1u);
  EXPECT_NE(s.warnings[0].find("progress cannot be saved"), std::string::npos);
  // Within the same second nothing is tried again; a second later it is, at the frame's end.
  b.quota = SIZE_MAX;
  s.Frame([] {});
  EXPECT_TRUE(s.prefs.saving()) << s.prefs.problem();
  EXPECT_EQ(Prefs(b), (std::map<std::string, std::string>{{"money", "300"}, {"tutorialBuyIndex", "1"}}));
  EXPECT_EQ(Sitting(b, "B").prefs.GetInt("tutorialBuyIndex"), 1);
}

// A won level's index and number and its money: stored together or not at all, so that a reload
// never finds the new money on the old level.
TEST(BrowserPrefsTest, TheWritesOfABatchAreStoredWholeOrNotAtAll) {
  Browser b;
  Sitting s(b);
  s.Frame([&] {
    s.prefs.SetInt("levelindex", 9);
    s.prefs.SetInt("money", 100);
  });
  b.quota = b.Used();  // full: only what is no longer than before fits
  s.Frame([&] {
    s.prefs.SetInt("levelindex", 10);  // one character longer: refused
    s.prefs.SetInt("money", 200);      // the same length: would fit
  });
  EXPECT_FALSE(s.prefs.saving());
  EXPECT_EQ(Prefs(b), (std::map<std::string, std::string>{{"levelindex", "9"}, {"money", "100"}}));
  EXPECT_EQ(s.prefs.GetInt("levelindex"), 10);
  EXPECT_EQ(s.prefs.GetInt("money"), 200);
}

TEST(BrowserPrefsTest, AStorageThatThrowsStopsNothingAndIsWrittenWhenItReturns) {
  Browser b;
  Sitting s(b);
  s.Frame([&] { s.prefs.SetInt("money", 300); });
  b.denied = true;
  s.Frame([&] { s.prefs.SetInt("money", 290); });
  EXPECT_EQ(s.prefs.GetInt("money"), 290);
  EXPECT_FALSE(s.prefs.saving());
  EXPECT_NE(s.prefs.problem().find("SecurityError"), std::string::npos);
  b.denied = false;
  s.Frame([] {});
  EXPECT_TRUE(s.prefs.saving());
  EXPECT_EQ(Prefs(b)["money"], "290");
}

// What could not be read is not known: storing over it might lose a returning player's progress.
TEST(BrowserPrefsTest, ASittingThatCouldNotReadTheStorageNeverWritesToIt) {
  Browser b;
  b.items = {{"mergemarch.pref.money", "5000"}};
  b.denied = true;
  Sitting s(b);
  EXPECT_FALSE(s.prefs.saving());
  b.denied = false;
  s.Frame([&] { s.prefs.SetInt("money", 290); });
  s.Frame([] {});
  EXPECT_FALSE(s.prefs.saving());
  EXPECT_EQ(Prefs(b)["money"], "5000");
}

// Tab A plays; tab B opens and reads all A stored; A stops at B's mark and stores nothing more.
TEST(BrowserPrefsTest, ASittingStopsWhenAnotherOneOpensAndNeverStoresOverIt) {
  Browser b;
  Sitting a(b, "A");
  a.Frame([&] { a.prefs.SetInt("levelindex", 1); });
  Sitting tabB(b, "B");
  EXPECT_EQ(tabB.prefs.GetInt("levelindex"), 1);
  b.changed = true;
  a.Frame([&] { a.prefs.SetInt("money", 1); });
  EXPECT_TRUE(a.prefs.elsewhere());
  EXPECT_FALSE(a.prefs.saving());
  tabB.Frame([&] { tabB.prefs.SetInt("money", 500); });
  a.Frame([&] { a.prefs.SetInt("money", 2); });
  EXPECT_EQ(Prefs(b)["money"], "500");
  EXPECT_FALSE(tabB.prefs.elsewhere());
}

// Without the storage event (it comes late, or not at all), the mark read before every write
// stops the stale sitting just the same.
TEST(BrowserPrefsTest, TheMarkIsCheckedAtEveryWriteEvenWithoutAnEvent) {
  Browser b;
  Sitting a(b, "A");
  Sitting tabB(b, "B");
  tabB.prefs.SetInt("money", 500);
  a.prefs.SetInt("money", 1);
  EXPECT_TRUE(a.prefs.elsewhere());
  EXPECT_EQ(Prefs(b)["money"], "500");
}

// Tab B opened on a full storage, so it could not take over; tab A stored on. B's values are
// older than A's: when room comes back, B stops rather than storing them.
TEST(BrowserPrefsTest, ASittingThatCouldNotTakeOverStopsWhenAnotherStoredSince) {
  Browser b;
  Sitting a(b, "A");
  a.prefs.SetInt("money", 100);
  b.quota = b.Used();
  Sitting tabB(b, "Bee");  // a longer mark than A's: refused
  EXPECT_FALSE(tabB.prefs.saving());
  a.prefs.SetInt("money", 200);  // the same length, and the mark's too
  ASSERT_TRUE(a.prefs.saving()) << a.prefs.problem();
  b.quota = SIZE_MAX;
  b.changed = true;
  tabB.Frame([&] { tabB.prefs.SetInt("levelindex", 3); });
  EXPECT_TRUE(tabB.prefs.elsewhere());
  EXPECT_EQ(Prefs(b), (std::map<std::string, std::string>{{"money", "200"}}));
}

// "Clear site data" while playing: the next write stores the sitting's whole progress, so that a
// reload finds neither a mix of old and new nor only what changed since.
TEST(BrowserPrefsTest, ProgressClearedWhilePlayingIsStoredAgainWholeAtTheNextWrite) {
  Browser b;
  Sitting s(b);
  s.Frame([&] {
    s.prefs.SetInt("levelindex", 4);
    s.prefs.SetInt("money", 900);
    s.prefs.SetInt("activeAreas", 5);
  });
  b.items.clear();
  b.changed = true;
  s.Frame([] {});
  EXPECT_TRUE(b.items.empty()) << "a clear is not undone before the game writes again";
  s.Frame([&] { s.prefs.SetInt("money", 890); });
  EXPECT_EQ(Prefs(b), (std::map<std::string, std::string>{
                          {"activeAreas", "5"}, {"levelindex", "4"}, {"money", "890"}}));
  EXPECT_FALSE(s.prefs.elsewhere());
}

class DamagedValueTest : public testing::TestWithParam<std::string> {};

TEST_P(DamagedValueTest, IsSetAsideWithAWarningAndTheDefaultUsed) {
  Browser b;
  b.items = {{"mergemarch.pref.money", GetParam()}, {"mergemarch.pref.level", "3"}};
  Sitting s(b);
  EXPECT_FALSE(s.prefs.HasKey("money"));
  EXPECT_EQ(s.prefs.GetInt("money", 310), 310);
  EXPECT_EQ(b.items.count("mergemarch.pref.money"), 0u);
  EXPECT_EQ(b.items["mergemarch.damaged.money"], GetParam());
  ASSERT_EQ(s.warnings.size(), 1u);
  EXPECT_NE(s.warnings[0].find("set aside"), std::string::npos) << s.warnings[0];
  // What else is stored is untouched, and a new value is kept again.
  EXPECT_EQ(s.prefs.All(), (std::map<std::string, std::int32_t>{{"level", 3}}));
  s.prefs.SetInt("money", 5);
  EXPECT_EQ(Sitting(b, "B").prefs.GetInt("money"), 5);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(Values, DamagedValueTest,
                         testing::Values("lots", "", "12abc", "1.5", " 12", "+5", "007", "-0", "2147483648",
                                         "-2147483649", "99999999999", "0x10", "5\0junk"s));

TEST(BrowserPrefsTest, ADamagedValueWhoseCopyIsRefusedStaysWhereItIs) {
  Browser b;
  const std::string big(3000, 'x');
  b.items = {{"mergemarch.pref.money", big}};
  b.quota = b.Used() + 100;
  Sitting s(b);
  EXPECT_EQ(s.prefs.GetInt("money", 310), 310);
  EXPECT_EQ(b.items["mergemarch.pref.money"], big);
  EXPECT_EQ(b.items.count("mergemarch.damaged.money"), 0u);
  ASSERT_FALSE(s.warnings.empty());
  EXPECT_NE(s.warnings[0].find("could not be copied aside"), std::string::npos) << s.warnings[0];
}

}  // namespace

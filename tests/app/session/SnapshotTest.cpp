/*
 * Checks the two steps behind an expectation on a snapshot: FindPath follows a dotted path through
 * a JSON document to a value, and Compare applies an operator to two such values. Both can
 * decline, FindPath with a null pointer and Compare by returning false with a reason, and the
 * tests keep that apart from finding a JSON null or a comparison that is simply untrue.
 */
#include "app/session/Snapshot.h"

#include <gtest/gtest.h>

using headless::Compare;
using headless::FindPath;
using OrderedJson = nlohmann::ordered_json;

TEST(SnapshotPath, WalksObjectsArraysAndLength) {
  OrderedJson root =
      OrderedJson::parse(R"({"level":{"index":2},"areas":[{"piece":{"level":3}},{"piece":null}]})");
  // An array's length is no value in the document itself, so the lookup is handed this one besides
  // the root.
  OrderedJson scratch;
  struct Case {
    const char* path;
    OrderedJson expected;
  } cases[] = {
      {"level.index", 2},
      {"areas.0.piece.level", 3},
      {"areas.length", 2},
      {"areas.1.piece", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const OrderedJson* v = FindPath(root, c.path, scratch);
    // A JSON null that was found is still a real pointer; only a missing path gives nullptr.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, c.expected);
  }
  // In turn: an absent key, an index past the two elements, a word used as an index, a step into a
  // number and a step beyond a length.
  for (const char* missing : {"level.number", "areas.2", "areas.x", "level.index.more", "areas.length.x"})
    EXPECT_EQ(FindPath(root, missing, scratch), nullptr) << missing;
}

// The array also holds a bare 7, which has no keys; the search for clip=null must pass over it to
// reach the last element. The value must match whole, so "hatc" does not find "hatch".
TEST(SnapshotPath, AKeyEqualsValuePartPicksTheFirstElementWithIt) {
  OrderedJson root = OrderedJson::parse(
      R"({"sounds":[{"name":"0","clip":"merge","plays":2},{"name":"1","clip":"hatch","plays":5},
                                      {"name":"7","clip":"hatch","plays":9},7,{"clip":null}]})");
  OrderedJson scratch;
  struct Case {
    const char* path;
    OrderedJson expected;
  } cases[] = {
      {"sounds.clip=hatch.plays", 5},    // the first of two with that clip
      {"sounds.name=7.plays", 9},        // a number's text compares as text
      {"sounds.plays=2.clip", "merge"},  // a number field compares by its JSON
      {"sounds.clip=null.clip", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const OrderedJson* v = FindPath(root, c.path, scratch);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, c.expected);
  }
  for (const char* missing : {"sounds.clip=coin.plays", "sounds.clip=hatc.plays", "sounds.loudness=1",
                              "sounds.clip=", "sounds.clip=merge.volume"})
    EXPECT_EQ(FindPath(root, missing, scratch), nullptr) << missing;
}

TEST(SnapshotCompare, NumbersOrderOtherValuesOnlyEqual) {
  struct Case {
    OrderedJson actual;
    const char* op;
    OrderedJson expected;
    bool comparable;
    bool result;
  } cases[] = {
      {310, "==", 310, true, true},
      {310, "==", 310.0, true, true},
      {2, "<", 3, true, true},
      {3, "<=", 3, true, true},
      {3, ">", 3, true, false},
      {0.5, ">=", 0.25, true, true},
      {"MainMenu", "==", "MainMenu", true, true},
      {"MainMenu", "!=", "Pause", true, true},
      {true, "==", true, true, true},
      {nullptr, "==", nullptr, true, true},
      {"a", "<", "b", false, false},
      {1, "==", "1", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actual.dump() + " " + c.op + " " + c.expected.dump());
    // Starts as the opposite of the expected answer, so a Compare that returned true without
    // setting it would fail the case.
    bool result = !c.result;
    std::string why;
    // The return value says whether the operator suits the two values, not whether the comparison
    // holds: 1 == "1" is comparable and false, while "a" < "b" is not comparable at all.
    ASSERT_EQ(Compare(c.actual, c.op, c.expected, result, why), c.comparable);
    if (c.comparable) {
      EXPECT_EQ(result, c.result);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

/*
 * Checks the stores that keep 32-bit integers under string keys: first what both kinds promise
 * through PrefsStore, then what SqlitePrefs does with its file. The file tests bring a folder into
 * some state, by raw bytes, by SQL over a connection of their own or by making the disk refuse,
 * and then open a store on it. They judge the store by what its reads give, by the warnings it
 * sent and by what a second store or a raw query finds in the file. Behind them stands one rule: a
 * store that can't save goes on from memory, says so once and saves when it can.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "support/DiskFaults.h"

namespace {

namespace fs = std::filesystem;
using engine::MemoryPrefs;
using engine::PrefsStore;
using engine::SqlitePrefs;

// The ends of what a setting can hold. The odd rows further down go one past them on either side.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// A default no case stores, so a hit can't be mistaken for a miss.
constexpr std::int32_t kSentinel = 424242;

// A fresh folder per test, named by process and sequence so parallel test processes don't meet.
class TempDir {
 public:
  TempDir() {
    // Counts within one process, so two folders of the same test differ as well.
    static int sequence = 0;
    path_ = fs::temp_directory_path() /
            ("mm-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++sequence));
    // Process ids are used again, so a run that was killed may have left a folder of this very
    // name.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code doesn't throw; an exception leaving a destructor would end
    // the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Two copies would both delete the one folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // ASSERT needs a function that returns void, so a file that can't be opened is recorded as a
  // failure and reads as empty.
  EXPECT_TRUE(in) << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's whole content. A failed assertion leaves only this function, so a caller
// that depends on the file has to ask HasFatalFailure().
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << file;
}

// Deterministic noise; `seed` tells two damaged files apart.
std::string Garbage(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte, since the low bits of such a generator repeat after short periods. The
    // unsigned arithmetic wraps by definition, so the bytes are the same on each run.
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Builds files the store itself would never write.
void ExecRaw(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // Runs all the statements in the string, parted by semicolons. Opening has created the file if
  // it was missing.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied before the free below, as SQLite owns the buffer.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  // Closed before the result is asserted, so that a failure doesn't leave a connection on the
  // file.
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Collects what a store reports. The function it hands out points back at this object, which
// therefore has to stay in place and outlive the store.
struct Warnings {
  std::vector<std::string> lines;
  SqlitePrefs::WarningFn fn() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// --- Both stores through the interface -------------------------------------------------------------

struct StoreKind {
  const char* name;
  // Gets the test's folder; the memory store has no use for it.
  std::function<std::unique_ptr<PrefsStore>(const fs::path& dir)> open;
};

// The Sqlite entry turns a warning into a test failure, as nothing the shared tests do should give
// it cause for one.
const StoreKind kStoreKinds[] = {
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryPrefs>(); }},
    {"Sqlite",
     [](const fs::path& dir) {
       return std::make_unique<SqlitePrefs>((dir / "prefs.db").string(), [](std::string_view line) {
         ADD_FAILURE() << "unexpected warning: " << line;
       });
     }},
};

// GoogleTest finds this by overload and prints the name instead of the parameter's bytes.
void PrintTo(const StoreKind& kind, std::ostream* os) {
  *os << kind.name;
}

struct KeyValue {
  std::string key;
  std::int32_t value;
};

// Keys arrive from content and saves; none of them may be read as SQL or trimmed.
const std::vector<KeyValue> kCases = {
    {"coins", 0},
    {"level", 17},
    {"debt", -1},
    {"floor", kMin},
    {"ceiling", kMax},
    {"x'); DROP TABLE prefs;--", 3},
    {"a;b\"c'd", 4},
    {"?1 :name @p $v", 5},
    {"100%_off", 6},
    {"Ünïcødé 行軍 🏰", 7},
    {"", 8},
    {" padded ", 9},
    {"line\nbreak\ttab", 10},
    {std::string(600, 'k'), 11},
};

// A key listed twice would keep its last value, as it would in a store.
std::map<std::string, std::int32_t> Expected(const std::vector<KeyValue>& cases) {
  std::map<std::string, std::int32_t> all;
  for (const KeyValue& kv : cases) all[kv.key] = kv.value;
  return all;
}

// Runs each test once per kind of store. The stores are locals of the tests, so they are closed
// before dir_ is removed.
class PrefsStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<PrefsStore> Open() { return GetParam().open(dir_.path()); }
  TempDir dir_;
};

TEST_P(PrefsStoreTest, AbsentKeyGivesTheDefaultButAStoredZeroDoesNot) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", kSentinel), kSentinel);
  // Without a default an absent key reads as 0, the same as a stored zero. Only HasKey or a
  // default of one's own tells the two apart.
  EXPECT_EQ(store->GetInt("zero"), 0);

  store->SetInt("zero", 0);
  EXPECT_TRUE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", kSentinel), 0);
  // A shorter key and one with a space at the end are other keys: no prefix match and no trimming.
  EXPECT_FALSE(store->HasKey("zer"));
  EXPECT_FALSE(store->HasKey("zero "));
}

TEST_P(PrefsStoreTest, EveryKeyAndValueReadsBackExactly) {
  auto store = Open();
  // Everything is stored before anything is read, so two keys that the store confused would show
  // as a wrong value.
  for (const KeyValue& kv : kCases) store->SetInt(kv.key, kv.value);
  for (const KeyValue& kv : kCases) {
    EXPECT_TRUE(store->HasKey(kv.key)) << kv.key;
    EXPECT_EQ(store->GetInt(kv.key, kSentinel), kv.value) << kv.key;
  }
  // Comparing the whole map also catches entries that nobody stored.
  EXPECT_EQ(store->All(), Expected(kCases));
}

TEST_P(PrefsStoreTest, OverwriteKeepsOnlyTheLatestValue) {
  auto store = Open();
  store->SetInt("other", 1);
  // Goes up and down and through both ends of the range, so a store that kept the largest or the
  // first value would fail.
  for (std::int32_t value : {5, kMin, kMax, 0, -7}) {
    store->SetInt("gems", value);
    EXPECT_EQ(store->GetInt("gems", kSentinel), value);
  }
  EXPECT_EQ(store->All(), (std::map<std::string, std::int32_t>{{"gems", -7}, {"other", 1}}));
}

TEST_P(PrefsStoreTest, DeleteRemovesOnlyThatKey) {
  auto store = Open();
  for (const KeyValue& kv : kCases) store->SetInt(kv.key, kv.value);
  auto expected = Expected(kCases);
  const std::string injection = "x'); DROP TABLE prefs;--";
  for (const std::string& key : {injection, std::string("coins"), std::string()}) {
    store->DeleteKey(key);
    expected.erase(key);
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key, kSentinel), kSentinel) << key;
  }
  // Deleting what isn't there is no error and changes nothing.
  store->DeleteKey("never stored");
  store->DeleteKey(injection);  // already gone
  EXPECT_EQ(store->All(), expected);

  // The key that looks like SQL can be stored anew, so the table outlived both its storing and its
  // deletion.
  store->SetInt(injection, 99);
  EXPECT_EQ(store->GetInt(injection, kSentinel), 99);
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores; hence no spaces in these tables.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreTest, ::testing::ValuesIn(kStoreKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& tested) { return tested.param.name; });

// --- The file on disk --------------------------------------------------------------------------------

class SqlitePrefsTest : public ::testing::Test {
 protected:
  std::string File() const { return (dir_.path() / "prefs.db").string(); }
  std::unique_ptr<SqlitePrefs> Open() { return std::make_unique<SqlitePrefs>(File(), warnings_.fn()); }
  TempDir dir_;
  Warnings warnings_;
};

TEST_F(SqlitePrefsTest, EveryWriteIsInTheFileWhenTheCallReturns) {
  auto writer = Open();
  for (const KeyValue& kv : kCases) writer->SetInt(kv.key, kv.value);
  // Adds an overwrite and a deletion, so the file is checked for changes as well as for new rows.
  writer->SetInt("level", 18);
  writer->DeleteKey("debt");
  auto expected = Expected(kCases);
  expected["level"] = 18;
  expected.erase("debt");

  // A second connection sees only what reached the file, while the writer is still open.
  auto reader = Open();
  EXPECT_EQ(reader->All(), expected);
  // Both connections are closed before the reopen. When the last one closes, SQLite folds a
  // write-ahead log into the main file, so the values are checked again after that step.
  reader.reset();
  writer.reset();

  auto reopened = Open();
  EXPECT_EQ(reopened->All(), expected);
  EXPECT_EQ(reopened->GetInt("floor", kSentinel), kMin);
  EXPECT_FALSE(reopened->recoveredFromDamage());
  EXPECT_TRUE(warnings_.lines.empty());
}

TEST_F(SqlitePrefsTest, MissingFoldersAreCreated) {
  const fs::path file = dir_.path() / "a" / "b" / "prefs.db";
  // The temporary store lives until the end of the statement, so the file is closed again when the
  // next line opens it.
  SqlitePrefs(file.string(), warnings_.fn()).SetInt("k", 1);
  EXPECT_EQ(SqlitePrefs(file.string(), warnings_.fn()).GetInt("k", kSentinel), 1);
}

TEST_F(SqlitePrefsTest, AnEmptyFileIsANewDatabaseNotDamage) {
  WriteAll(File(), "");  // what a crash right after creating the file leaves
  Open()->SetInt("k", 2);
  auto store = Open();
  EXPECT_EQ(store->GetInt("k", kSentinel), 2);
  EXPECT_FALSE(store->recoveredFromDamage());
  EXPECT_TRUE(warnings_.lines.empty());
  EXPECT_FALSE(fs::exists(File() + ".damaged-1"));
}

// The file takes some writes and refuses others. A refused one must not throw, must hold for the
// game's reads and must not keep other keys from being saved.
TEST_F(SqlitePrefsTest, ARefusedWriteIsKeptInMemoryReportedOnceAndTheOtherWritesStillGoIn) {
  const std::string key = "locked 'key'";
  auto store = Open();
  store->SetInt(key, 5);
  store->SetInt("free", 1);
  // Another connection makes the file refuse changes to this one key.
  ExecRaw(File(),
          "CREATE TRIGGER no_update BEFORE UPDATE ON prefs WHEN old.key LIKE 'locked%' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
          "CREATE TRIGGER no_delete BEFORE DELETE ON prefs WHEN old.key LIKE 'locked%' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

  struct Refused {
    std::function<void()> write;
    // Empty when the key should be gone, as after the refused deletion.
    std::optional<std::int32_t> reads;  // what the game reads after it
  };
  const std::vector<Refused> refusedWrites = {
      {[&] { store->SetInt(key, 6); }, 6},
      {[&] { store->DeleteKey(key); }, std::nullopt},
  };
  for (const Refused& r : refusedWrites) {
    EXPECT_NO_THROW(r.write());
    EXPECT_EQ(store->HasKey(key), r.reads.has_value());
    EXPECT_EQ(store->GetInt(key, kSentinel), r.reads.value_or(kSentinel));
    // One refused key is enough to make saving() false, and problem() has to name both the file
    // and that key.
    EXPECT_FALSE(store->saving());
    EXPECT_NE(store->problem().find(File()), std::string::npos) << store->problem();
    EXPECT_NE(store->problem().find(key), std::string::npos) << store->problem();
  }
  // Two writes were refused, but the trouble is told once.
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find(key), std::string::npos) << warnings_.lines[0];

  store->SetInt("free", 2);  // the store still writes the keys the file takes
  // A second store sees only what is in the file, so this write did get through while the other
  // key was refused.
  EXPECT_EQ(Open()->GetInt("free", kSentinel), 2);
  store.reset();
  auto reopened = Open();
  // The locked key still has its first value 5: neither the 6 nor the deletion got past the
  // triggers, and both were lost with the store's memory.
  EXPECT_EQ(reopened->All(), (std::map<std::string, std::int32_t>{{"free", 2}, {key, 5}}));
  EXPECT_EQ(warnings_.lines.size(), 1u);
}

TEST_F(SqlitePrefsTest, AKeyWithANulIsRefusedRatherThanStoredAmbiguously) {
  auto store = Open();
  // The length is given because a plain literal would end at the NUL and make the key "a".
  const std::string key("a\0b", 3);
  // Unlike a write the disk refuses, this is an error in the call itself: it throws and keeps
  // nothing, not even in memory.
  EXPECT_THROW(store->SetInt(key, 1), std::runtime_error);
  EXPECT_FALSE(store->HasKey(key));
  // Shows that the key wasn't cut at the NUL and stored under its first part.
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(Open()->All().empty());
}

TEST_F(SqlitePrefsTest, UnusablePlacesThrowNamingThePathAndAreLeftAlone) {
  struct Case {
    const char* name;
    fs::path file;
  };
  // A plain file where the store needs a folder, so creating the folder has to fail.
  const fs::path blocker = dir_.path() / "blocker";
  WriteAll(blocker, "a file, not a folder");
  const fs::path folder = dir_.path() / "folder.db";
  fs::create_directories(folder);
  const Case cases[] = {
      {"folder can't be created", blocker / "prefs.db"},
      {"path is a folder", folder},
  };
  for (const Case& c : cases) {
    try {
      // A place where no database can be is a fatal mistake in the path, unlike a disk that
      // refuses writes, with which the store opens and runs from memory.
      SqlitePrefs store(c.file.string(), warnings_.fn());
      ADD_FAILURE() << c.name << ": opened";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Neither place counts as damage: nothing is renamed, and the exception is the only report.
  EXPECT_EQ(ReadAll(blocker), "a file, not a folder");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder.string() + ".damaged-1"));
  EXPECT_TRUE(warnings_.lines.empty());
}

TEST(SqlitePrefsDataDir, FollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/mergemarch"},
      {std::nullopt, "/home/player/.local/share/mergemarch"},
      {"", "/home/player/.local/share/mergemarch"},
      {"relative/data", "/home/player/.local/share/mergemarch"},  // must not depend on the working folder
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings first, since changing the environment may invalidate the pointers getenv
  // gave.
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  // Sets or removes a variable; unset and empty are separate cases here.
  auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };

  // Fixed, so that the expected paths don't depend on who runs the test.
  put("HOME", "/home/player");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    // An expectation, not an assertion, so that the environment is put back below after a mismatch
    // too.
    EXPECT_EQ(SqlitePrefs::DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
  }
  put("XDG_DATA_HOME", savedXdg);
  put("HOME", savedHome);
}

// --- Damaged files -----------------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// The damage goes from files that aren't databases at all to sound databases with the wrong table.
// In the case with a real header, the length 16 takes in the literal's closing NUL, which belongs
// to SQLite's header string.
const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& file) { WriteAll(file, Garbage(5000, 1)); }},
    {"TextFile", [](const fs::path& file) { WriteAll(file, "coins=12\nlevel=3\n"); }},
    {"RealHeaderThenGarbage",
     [](const fs::path& file) { WriteAll(file, std::string("SQLite format 3", 16) + Garbage(8192, 2)); }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
       {
         // The inner block closes this store before the file is measured and cut, so the rows are
         // in the main file by then.
         SqlitePrefs full(file.string());
         for (int i = 0; i < 400; ++i) full.SetInt("progress.chapter." + std::to_string(i) + ".stars", i);
       }
       const auto size = fs::file_size(file);
       ASSERT_GT(size, 4u * 4096u);  // several pages, so the cut loses real content
       fs::resize_file(file, size / 2);
     }},
    {"PagesOverwritten",
     [](const fs::path& file) {
       {
         SqlitePrefs full(file.string());
         // 400 rows fill the several pages that the size check below asks for.
         for (int i = 0; i < 400; ++i) full.SetInt("progress.chapter." + std::to_string(i) + ".stars", i);
       }
       // Page 1 survives, so the file still looks like a database until its tables are read.
       std::string bytes = ReadAll(file);
       ASSERT_GT(bytes.size(), 4u * 4096u);
       // Covers everything after the first 4096 bytes and keeps the file's length, so the size
       // gives nothing away.
       const std::string junk = Garbage(bytes.size() - 4096, 3);
       bytes.replace(4096, junk.size(), junk);
       WriteAll(file, bytes);
     }},
    {"WrongColumnTypes",
     [](const fs::path& file) {
       // Here the column itself has the wrong type, so the whole table is refused. A single text
       // value in an integer column costs only its row, as OddRowsTest shows.
       ExecRaw(file,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
               "INSERT INTO prefs VALUES('coins', 'many');");
     }},
    {"KeyNotUnique",
     [](const fs::path& file) {
       // Without a unique key two rows could claim the same setting.
       ExecRaw(file, "CREATE TABLE prefs(key TEXT, value INTEGER); INSERT INTO prefs VALUES('coins', 1);");
     }},
    {"SomeoneElsesDatabase",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE saves(slot INTEGER, data BLOB);"); }},
    // Rows that are not settings in a sound table cost only themselves: see OddRowsTest.
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedPrefsTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  std::string File() const { return (dir_.path() / "prefs.db").string(); }
  TempDir dir_;
  Warnings warnings_;
};

TEST_P(DamagedPrefsTest, IsReportedKeptAsideAndReplacedByAWorkingStore) {
  // An assertion that fails inside `make` returns only from there, so the next line has to stop
  // the test.
  GetParam().make(File());
  ASSERT_FALSE(HasFatalFailure());
  // Read before the store opens, because opening moves the damaged file away and puts a new one in
  // its place.
  const std::string original = ReadAll(File());
  const std::string kept = File() + ".damaged-1";

  {
    SqlitePrefs store(File(), warnings_.fn());
    ASSERT_EQ(warnings_.lines.size(), 1u);
    EXPECT_NE(warnings_.lines[0].find(File()), std::string::npos) << warnings_.lines[0];
    EXPECT_NE(warnings_.lines[0].find(kept), std::string::npos) << warnings_.lines[0];
    EXPECT_TRUE(store.recoveredFromDamage());
    EXPECT_EQ(store.damagedCopyPath(), kept);
    EXPECT_EQ(ReadAll(kept), original);
    // Nothing is salvaged from a file judged damaged; the player's values live on only in the
    // copy.
    EXPECT_TRUE(store.All().empty());
    store.SetInt("coins", 3);
  }

  SqlitePrefs reopened(File(), warnings_.fn());
  // Still the one line from the first opening: the replacement is a sound file.
  // recoveredFromDamage() speaks of this opening, not of the file's past.
  EXPECT_EQ(warnings_.lines.size(), 1u);
  EXPECT_FALSE(reopened.recoveredFromDamage());
  EXPECT_EQ(reopened.All(), (std::map<std::string, std::int32_t>{{"coins", 3}}));
  EXPECT_EQ(ReadAll(kept), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPrefsTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& tested) {
                           return tested.param.name;
                         });

// Damages the same file three times over. The temporary stores are closed at the end of their
// statements, so the next WriteAll spoils a file that is no longer in use.
TEST(DamagedPrefs, EachDamageGetsTheNextFreeNameAndEarlierCopiesStay) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  Warnings warnings;
  const std::string first = Garbage(3000, 10);
  const std::string second = Garbage(3000, 20);

  WriteAll(file, first);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-1");
  WriteAll(file, second);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-2");
  // A name is taken by any of its files, not only the main one.
  WriteAll(file + ".damaged-3-wal", "unrelated");
  WriteAll(file, first);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-4");

  EXPECT_EQ(warnings.lines.size(), 3u);
  EXPECT_EQ(ReadAll(file + ".damaged-1"), first);
  EXPECT_EQ(ReadAll(file + ".damaged-2"), second);
  EXPECT_EQ(ReadAll(file + ".damaged-3-wal"), "unrelated");
  // Same bytes as the first damage, and still a copy of its own: names go by what is free, not by
  // content.
  EXPECT_EQ(ReadAll(file + ".damaged-4"), first);
}

TEST(DamagedPrefs, JournalFilesMoveWithTheDamagedFile) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  // Keyed by suffix, with the main file under the empty one. SQLite pairs these files by name, so
  // they must move together: a copy without its log may lack data, and an old journal left behind
  // could be played into the fresh file.
  const std::map<std::string, std::string> files = {
      {"", Garbage(4096, 1)},
      {"-journal", Garbage(1024, 2)},
      {"-wal", Garbage(2048, 3)},
      {"-shm", Garbage(512, 4)},
  };
  for (const auto& [suffix, bytes] : files) WriteAll(file + suffix, bytes);

  Warnings warnings;
  SqlitePrefs store(file, warnings.fn());
  ASSERT_TRUE(store.recoveredFromDamage());
  for (const auto& [suffix, bytes] : files) {
    EXPECT_EQ(ReadAll(store.damagedCopyPath() + suffix), bytes) << suffix;
    // The fresh file may have siblings of its own by now, but none is the damaged file's.
    if (!suffix.empty() && fs::exists(file + suffix)) {
      EXPECT_NE(ReadAll(file + suffix), bytes) << suffix;
    }
  }
  store.SetInt("k", 1);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).GetInt("k", kSentinel), 1);
}

// --- Rows that are not settings ----------------------------------------------------------------------

// Read with a connection of the test's own, as rows stand in the file.
std::vector<std::string> RawRows(const fs::path& file) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // Read-only, so looking neither changes the file nor creates a missing one.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
  sqlite3_stmt* stmt = nullptr;
  // quote() keeps the kinds apart: text comes out in quotes, a blob as X'00FF10' and a missing
  // value as the word NULL. The joined text is therefore not NULL itself, and the sorted order
  // makes two readings comparable.
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT quote(key) || '=' || quote(value) FROM prefs ORDER BY 1", -1,
                               &stmt, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  // The statement is null if preparing it failed, for instance when there is no such table.
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  // Comes before the close, which SQLite refuses while a statement is open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

struct OddRow {
  const char* name;
  // Put as it is into an INSERT. SQLite's column types are only preferences: 'seven', 2.5 and a
  // blob key are stored unchanged, and its 64-bit integers hold 2147483648, one above kMax.
  const char* insert;  // the odd row, as SQL values
  const char* key;     // how the warning names its key
};

// Each beside three sound rows; the value column takes NULL here, as a table from a hand-edit may.
const OddRow kOddRows[] = {
    {"ValueIsText", "('coins', 'seven')", "'coins'"},
    {"ValueIsReal", "('coins', 2.5)", "'coins'"},
    {"ValueIsNull", "('coins', NULL)", "'coins'"},
    {"ValueBeyond32Bits", "('coins', 2147483648)", "'coins'"},
    {"ValueBelow32Bits", "('coins', -2147483649)", "'coins'"},
    {"KeyIsABlob", "(x'00ff10', 7)", "blob key of 3 bytes"},
};

void PrintTo(const OddRow& r, std::ostream* os) {
  *os << r.name;
}

// The rows that must come through unharmed beside the odd one.
const std::map<std::string, std::int32_t> kSoundRows = {{"money", 310}, {"levelnum", 4}, {"state_0", 3}};

class OddRowsTest : public ::testing::TestWithParam<OddRow> {
 protected:
  std::string File() const { return (dir_.path() / "prefs.db").string(); }
  // The key column is sound here, unlike in the damaged tables above, so the fault lies in one row
  // and not in the table.
  void Make() {
    ExecRaw(File(), std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER);"
                                "INSERT INTO prefs VALUES('money', 310), ('levelnum', 4), ('state_0', 3), ") +
                        GetParam().insert + ";");
  }
  TempDir dir_;
  Warnings warnings_;
};

TEST_P(OddRowsTest, CostOnlyThemselvesAreKeptInACopyAndReportedOnce) {
  Make();
  ASSERT_FALSE(HasFatalFailure());
  // Taken before the store opens, since opening removes the odd row from the file.
  const std::vector<std::string> before = RawRows(File());
  ASSERT_EQ(before.size(), 4u);
  const std::string kept = File() + ".damaged-1";
  {
    SqlitePrefs store(File(), warnings_.fn());
    EXPECT_EQ(store.All(), kSoundRows);
    ASSERT_EQ(warnings_.lines.size(), 1u);
    const std::string& warning = warnings_.lines[0];
    for (const std::string& part : {File(), kept, std::string(GetParam().key)})
      EXPECT_NE(warning.find(part), std::string::npos) << part << " in " << warning;
    EXPECT_EQ(store.setAsideRows().size(), 1u);
    // A path is given although recoveredFromDamage() is false: it names the copy made for the odd
    // row too, so a path alone doesn't mean that the file was replaced.
    EXPECT_EQ(store.damagedCopyPath(), kept);
    EXPECT_FALSE(store.recoveredFromDamage());  // nothing sound was lost
    EXPECT_TRUE(store.saving());
    store.SetInt("money", 300);
  }
  // The copy holds every row as it was; the file, the sound ones and what was written since.
  EXPECT_EQ(RawRows(kept), before);
  std::map<std::string, std::int32_t> after = kSoundRows;
  after["money"] = 300;
  SqlitePrefs reopened(File(), warnings_.fn());
  EXPECT_EQ(reopened.All(), after);
  // The odd row is gone from the file, leaving the three sound ones, so the reopening has nothing
  // to report.
  EXPECT_EQ(RawRows(File()).size(), 3u);
  EXPECT_EQ(warnings_.lines.size(), 1u);
}

TEST_P(OddRowsTest, InAFileThatCantBeChangedAreSkippedAndLeftInIt) {
  Make();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> before = RawRows(File());
  // Set up after Make(), which has to write. File and folder both refuse, so the row can't be
  // removed and no copy can be put beside the file.
  support::DiskFaults faults;
  faults.ReadOnlyFile(File());
  faults.ReadOnlyFolder(dir_.path());
  {
    SqlitePrefs store(File(), warnings_.fn());
    EXPECT_EQ(store.All(), kSoundRows);
    EXPECT_FALSE(store.saving());
    // One line for the rows and one for the file that can't be written, nothing per row.
    EXPECT_EQ(warnings_.lines.size(), 2u);
    // No copy was made, so no path may be claimed for one.
    EXPECT_TRUE(store.damagedCopyPath().empty());
  }
  // Lifted after the store has closed, so its last try to write was refused as well.
  faults.Clear();
  EXPECT_EQ(RawRows(File()), before);
  EXPECT_FALSE(fs::exists(File() + ".damaged-1"));
}

INSTANTIATE_TEST_SUITE_P(Rows, OddRowsTest, ::testing::ValuesIn(kOddRows),
                         [](const ::testing::TestParamInfo<OddRow>& tested) { return tested.param.name; });

TEST(OddRows, SeveralAreOneWarningAndOneCopy) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  std::string sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER); INSERT INTO prefs VALUES ";
  for (std::size_t i = 0; i < std::size(kOddRows); ++i) {
    // Each odd row under a key of its own.
    std::string row = kOddRows[i].insert;
    // The key must be unique, so equal ones would fail the INSERT. Row 1, ('coins', 2.5), becomes
    // ('odd1', 2.5), the 7 being the length of 'coins' with its quotes; the blob row has a key of
    // its own already.
    if (row.find("'coins'") != std::string::npos)
      row.replace(row.find("'coins'"), 7, "'odd" + std::to_string(i) + "'");
    sql += row + ", ";
  }
  sql += "('money', 310);";
  ExecRaw(file, sql);
  Warnings warnings;
  SqlitePrefs store(file, warnings.fn());
  EXPECT_EQ(store.All(), (std::map<std::string, std::int32_t>{{"money", 310}}));
  EXPECT_EQ(store.setAsideRows().size(), std::size(kOddRows));
  EXPECT_EQ(warnings.lines.size(), 1u);
  // The copy has the six odd rows and the sound one, 7 in all.
  EXPECT_EQ(RawRows(file + ".damaged-1").size(), std::size(kOddRows) + 1);
  EXPECT_FALSE(fs::exists(file + ".damaged-2"));
}

// A file whose key index has lost rows (the quick check reads pages, not the index against the
// rows) has the index rebuilt: every setting is kept through a write and a reopen, where a lookup
// through the broken index used to lose the rows it lacked. Found by the settings-file fuzzer.
TEST(DamagedPrefs, AKeyIndexThatLostRowsIsRebuiltAndEverySettingKept) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  // Works on a copy, because opening repairs the file in place.
  fs::copy_file(MM_TEST_FIXTURES "/prefs/damaged-index.db", file);
  Warnings warnings;
  {
    SqlitePrefs store(file, warnings.fn());
    // One row is a setting; the four others in the table are set aside, as the second warning
    // says.
    EXPECT_EQ(store.All(), (std::map<std::string, std::int32_t>{{"levelindex", 2}}));
    store.SetInt("money", 7);
  }
  ASSERT_EQ(warnings.lines.size(), 2u);
  EXPECT_NE(warnings.lines[0].find("damaged key index"), std::string::npos) << warnings.lines[0];
  EXPECT_NE(warnings.lines[1].find("4 rows that are not settings"), std::string::npos) << warnings.lines[1];
  SqlitePrefs reopened(file, warnings.fn());
  EXPECT_EQ(reopened.All(), (std::map<std::string, std::int32_t>{{"levelindex", 2}, {"money", 7}}));
  EXPECT_EQ(warnings.lines.size(), 2u) << "sound now: nothing more to report";
}

// --- Places that refuse writes -----------------------------------------------------------------------

// A test's own clock, so retries come when the test says.
struct FakeClock {
  // Stands still until a test moves it. Adding 1 is enough to make the next try due.
  double now = 100;
  std::function<double()> fn() {
    return [this] { return now; };
  }
};

// Declared ahead because the struct's functions take the fixture, while the fixture is a template
// over the struct.
class RefusingPlaceTest;

// One way for the file to refuse writes and the way to end it. Both functions act on the fixture,
// which holds the faults and the other connection.
struct RefusingPlace {
  const char* name;
  bool returning;  // a player with progress stored; otherwise a new player, with no file yet
  std::function<void(RefusingPlaceTest&)> refuse;
  std::function<void(RefusingPlaceTest&)> accept;
  bool refusedAtOpen;   // known before the first write
  bool refusesWrites;   // false: writes go through all along
  bool inPlay = false;  // `refuse` comes once the store is open
};

void PrintTo(const RefusingPlace& p, std::ostream* os) {
  *os << p.name;
}

// The members are public because the functions in kRefusingPlaces reach them from outside the
// class.
class RefusingPlaceTest : public ::testing::TestWithParam<RefusingPlace> {
 public:
  std::string File() const { return (dir_.path() / "prefs.db").string(); }
  SqlitePrefs::Options Options() {
    SqlitePrefs::Options o;
    o.onWarning = warnings_.fn();
    o.clock = clock_.fn();
    // The lock is held by the thread that runs the test, so no wait could see it end; short ones
    // keep the many tries cheap.
    o.openWaitMs = 50;
    o.writeWaitMs = 20;
    return o;
  }
  // Another process's connection, holding a transaction open.
  void Hold(const char* sql) {
    ASSERT_EQ(sqlite3_open(File().c_str(), &other_), SQLITE_OK);
    // BEGIN alone takes no lock in SQLite. It is the SELECT that starts the read, and the open
    // transaction holds it until Release().
    ASSERT_EQ(sqlite3_exec(other_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other_);
  }
  void Release() {
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    // Cleared so that the destructor doesn't release a second time.
    other_ = nullptr;
  }
  // Ends the transaction when an assertion left the test before `accept` ran.
  ~RefusingPlaceTest() override {
    if (other_) Release();
  }

  TempDir dir_;
  Warnings warnings_;
  FakeClock clock_;
  // Declared after dir_ and so destroyed before it: the folder takes changes again by the time
  // TempDir deletes it.
  std::optional<support::DiskFaults> faults_;
  sqlite3* other_ = nullptr;
};

const std::map<std::string, std::int32_t> kReturning = {{"money", 310}, {"levelnum", 4}, {"activeAreas", 3}};

// The flags at the end of an entry are refusedAtOpen, refusesWrites and, where given, inPlay. With
// the old journal the store opens, as readers can share the file, but a write has to wait for the
// other reader to finish and counts as refused.
const RefusingPlace kRefusingPlaces[] = {
    {"ReadOnlyFile", true, [](RefusingPlaceTest& t) { t.faults_.emplace().ReadOnlyFile(t.File()); },
     [](RefusingPlaceTest& t) { t.faults_.reset(); }, true, true},
    {"ReadOnlyFolder", true, [](RefusingPlaceTest& t) { t.faults_.emplace().ReadOnlyFolder(t.dir_.path()); },
     [](RefusingPlaceTest& t) { t.faults_.reset(); }, true, true},
    {"ReadOnlyFolderForANewPlayer", false,
     [](RefusingPlaceTest& t) { t.faults_.emplace().ReadOnlyFolder(t.dir_.path()); },
     [](RefusingPlaceTest& t) { t.faults_.reset(); }, true, true},
    {"FullDisk", true, [](RefusingPlaceTest& t) { t.faults_.emplace().FullDisk(); },
     [](RefusingPlaceTest& t) { t.faults_.reset(); }, true, true},
    {"DiskFillsInPlay", true, [](RefusingPlaceTest& t) { t.faults_.emplace().FullDisk(); },
     [](RefusingPlaceTest& t) { t.faults_.reset(); }, false, true, true},
    // Readers never hold up a write to the write-ahead log.
    {"AnotherProcessReading", true,
     [](RefusingPlaceTest& t) { t.Hold("BEGIN; SELECT count(*) FROM prefs;"); },
     [](RefusingPlaceTest& t) { t.Release(); }, false, false},
    // A file from before the write-ahead log, read by another process from before we open it.
    {"AnotherProcessReadingAnOldJournalFile", true,
     [](RefusingPlaceTest& t) {
       // The change of mode comes before Hold(), since SQLite can't leave the write-ahead log
       // while another connection uses the file.
       ExecRaw(t.File(), "PRAGMA journal_mode = DELETE;");
       t.Hold("BEGIN; SELECT count(*) FROM prefs;");
     },
     [](RefusingPlaceTest& t) { t.Release(); }, false, true},
};

TEST_P(RefusingPlaceTest, NeverStopsTheGameKeepsEveryValueAndSavesThemOnceItCan) {
  const RefusingPlace& place = GetParam();
  std::map<std::string, std::int32_t> expected;
  // This store is closed at the end of the block, so the file is complete before the place starts
  // to refuse.
  if (place.returning) {
    SqlitePrefs before(File(), warnings_.fn());
    for (const auto& [key, value] : kReturning) before.SetInt(key, value);
    expected = kReturning;
  }
  if (!place.inPlay) place.refuse(*this);
  ASSERT_FALSE(HasFatalFailure());

  auto store = std::make_unique<SqlitePrefs>(File(), Options());
  EXPECT_EQ(store->All(), expected);
  // A place known to refuse is noticed at opening, before the player has lost anything.
  EXPECT_EQ(store->saving(), !place.refusedAtOpen) << store->problem();
  if (place.inPlay) place.refuse(*this);

  // The writes of a new player's first egg, and of a purchase in one step.
  auto play = [&](std::int32_t money) {
    store->SetInt("tutorialBuyIndex", 1);
    // Ends when the lambda returns, so the three changes below go to the file in one step; the
    // write above stands alone.
    engine::PrefsBatch purchase(*store);
    store->SetInt("money", money);
    store->SetInt("activeAreas", 4);
    store->DeleteKey("levelnum");
  };
  play(250);
  // The second round changes only the money, 250 to 200; the other writes repeat what the store
  // already holds.
  play(200);
  expected["tutorialBuyIndex"] = 1;
  expected["money"] = 200;
  expected["activeAreas"] = 4;
  expected.erase("levelnum");
  // Reads follow the game's writes whether or not the file took them.
  EXPECT_EQ(store->All(), expected);
  EXPECT_EQ(store->GetInt("money", kSentinel), 200);
  EXPECT_FALSE(store->HasKey("levelnum"));
  if (place.refusesWrites) {
    EXPECT_FALSE(store->saving());
    EXPECT_NE(store->problem().find(File()), std::string::npos) << store->problem();
    ASSERT_EQ(warnings_.lines.size(), 1u);  // told once, however many writes were refused
    EXPECT_NE(warnings_.lines[0].find("cannot be saved"), std::string::npos) << warnings_.lines[0];
  } else {
    EXPECT_TRUE(store->saving()) << store->problem();
    EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front();
    EXPECT_EQ(SqlitePrefs(File(), warnings_.fn()).All(), expected);  // each in the file as it returned
  }

  place.accept(*this);
  // Not tried again before its time, then at the next write.
  store->SetInt("money", 190);
  expected["money"] = 190;
  EXPECT_EQ(store->saving(), !place.refusesWrites);
  clock_.now += 1;
  // Now a try is due, and this one write brings in everything held back, not only the money.
  store->SetInt("money", 180);
  expected["money"] = 180;
  EXPECT_TRUE(store->saving()) << store->problem();
  EXPECT_TRUE(store->problem().empty());
  // One line told of the trouble and the second came with the recovery; places that took the
  // writes throughout gave none.
  EXPECT_EQ(warnings_.lines.size(), place.refusesWrites ? 2u : 0u);

  store.reset();
  SqlitePrefs reopened(File(), warnings_.fn());
  // Read from the file after the store has closed, so nothing is left that lived only in its
  // memory.
  EXPECT_EQ(reopened.All(), expected);
  EXPECT_TRUE(reopened.saving());
}

INSTANTIATE_TEST_SUITE_P(Places, RefusingPlaceTest, ::testing::ValuesIn(kRefusingPlaces),
                         [](const ::testing::TestParamInfo<RefusingPlace>& tested) {
                           return tested.param.name;
                         });

TEST(RefusingPlace, AStoreThatCantSaveTriesOnceItsTimeHasComeEvenWithNothingNewToWrite) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  Warnings warnings;
  FakeClock clock;
  SqlitePrefs::Options options;
  options.onWarning = warnings.fn();
  options.clock = clock.fn();
  SqlitePrefs store(file, options);
  // Optional, so that the fault can be lifted in the middle of the test.
  std::optional<support::DiskFaults> faults(std::in_place);
  faults->FullDisk();
  store.SetInt("money", 5);
  EXPECT_FALSE(store.saving());
  faults.reset();
  // A frame's batch with nothing in it is the next chance.
  { engine::PrefsBatch frame(store); }
  // The disk is free again, but the clock stands still, so the empty batch may not try yet.
  EXPECT_FALSE(store.saving());
  clock.now += 1;
  { engine::PrefsBatch frame(store); }
  // An empty batch is enough once the time has come: it brings in the 5 that was waiting.
  EXPECT_TRUE(store.saving());
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).GetInt("money", kSentinel), 5);
}

TEST(RefusingPlace, AnotherProcessWritingWhileWeOpenIsWaitedFor) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  { SqlitePrefs(file).SetInt("money", 310); }
  // With a rollback journal, as files from before the write-ahead log have, a writer holds up
  // readers too: opening could not even check the file.
  ExecRaw(file, "PRAGMA journal_mode = DELETE;");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Holds off readers and writers alike, so the store can't read the file before the COMMIT.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 320 WHERE key = 'money';", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // It commits a little later, from its own thread; opening waits rather than failing.
  std::thread finisher([other] {
    // Has to stay shorter than the store's default wait at opening, or the store would give up
    // first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  Warnings warnings;
  std::unique_ptr<SqlitePrefs> store;
  // An expectation, so the join below is reached after a failure as well; destroying a thread that
  // wasn't joined ends the program.
  EXPECT_NO_THROW(store = std::make_unique<SqlitePrefs>(file, warnings.fn()));
  // Joined before the close, because the thread still uses that connection.
  finisher.join();
  sqlite3_close(other);
  ASSERT_TRUE(store);
  // The 320 was committed while the store waited, so it read the file afterwards and not a state
  // from before.
  EXPECT_EQ(store->GetInt("money", kSentinel), 320);
  EXPECT_TRUE(store->saving());
  EXPECT_TRUE(warnings.lines.empty());
}

// Four copies of the game started at once on one new file, each writing as fast as it can, as a
// player's second window or a launcher's double click would. None fails to start or loses a write;
// a write held up past the wait of a frame waits in memory and goes in later.
TEST(RefusingPlace, FourInstancesStartingTogetherAllRunAndKeepEveryWrite) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  constexpr int kInstances = 4;
  constexpr int kWrites = 30;
  std::vector<pid_t> children;
  for (int i = 0; i < kInstances; ++i) {
    // Real processes, as the locks must work between them. Each opens its store after the fork,
    // since an SQLite connection must not be carried across one.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit status, as its GoogleTest results don't reach the parent.
    // It leaves by _exit, which skips the destructors: TempDir's would delete the folder the
    // others are still using.
    if (pid == 0) {
      int status = 0;
      try {
        // Destroyed at the end of the try block, before _exit, which gives writes still held in
        // memory their last chance.
        SqlitePrefs store(file, [](std::string_view) {});
        // Counts up to 30 under a key no other instance touches, so a final value below 30 means a
        // lost write.
        for (int w = 0; w < kWrites; ++w) store.SetInt("instance" + std::to_string(i), w + 1);
        store.SetInt("shared", i);
      } catch (const std::exception&) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    // All children are waited for before the file is read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an instance ended with " << status;
  }
  SqlitePrefs store(file);
  for (int i = 0; i < kInstances; ++i)
    EXPECT_EQ(store.GetInt("instance" + std::to_string(i), kSentinel), kWrites);
  // Whoever wrote last wins, and that can be any of the four, so only the range 0 to 3 is certain.
  EXPECT_GE(store.GetInt("shared", kSentinel), 0);
  EXPECT_LT(store.GetInt("shared", kSentinel), kInstances);
}

// --- Writes grouped in batches -----------------------------------------------------------------------

TEST(PrefsBatches, ReachTheFileTogetherWhenTheOutermostEnds) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  SqlitePrefs store(file);
  store.SetInt("money", 310);
  // Opens a second store on each call, which sees what has been committed and nothing of the first
  // store's memory.
  auto inFile = [&] { return SqlitePrefs(file).All(); };
  {
    engine::PrefsBatch operation(store);
    store.SetInt("money", 10);
    {
      // Ending the inner batch writes nothing: the check of the file below comes after it and
      // still finds only the old money.
      engine::PrefsBatch inner(store);
      store.SetInt("activeAreas", 3);
    }
    store.SetInt("buyAreasCount", 1);
    // Reads see the batch at once; the file, nothing of it yet.
    EXPECT_EQ(store.GetInt("money", kSentinel), 10);
    EXPECT_EQ(inFile(), (std::map<std::string, std::int32_t>{{"money", 310}}));
  }
  EXPECT_EQ(inFile(),
            (std::map<std::string, std::int32_t>{{"money", 10}, {"activeAreas", 3}, {"buyAreasCount", 1}}));
}

// Lets the disk fail after 0, 1, 2 and so on up to 39 writes, so that the failure moves through
// the whole commit of a batch. After each round the file must hold the old state or the new one,
// not a mixture.
TEST(PrefsBatches, ABatchTheDiskFailsPartWayThroughIsInTheFileWholeOrNotAtAll) {
  const std::map<std::string, std::int32_t> before = {
      {"money", 310}, {"activeAreas", 2}, {"buyAreasCount", 0}};
  std::map<std::string, std::int32_t> purchase = {{"money", 10}, {"activeAreas", 3}, {"buyAreasCount", 1}};
  for (int i = 0; i < 40; ++i) purchase["state_" + std::to_string(i)] = i;  // a batch of several pages
  bool sawNone = false, sawWhole = false;
  for (int writesLeft = 0; writesLeft < 40; ++writesLeft) {
    TempDir dir;
    const std::string file = (dir.path() / "prefs.db").string();
    {
      support::DiskFaults faults;  // outlives the store, whose last try must fail too
      SqlitePrefs store(file, [](std::string_view) {});
      // Stored while the disk still works, so each round starts from the same state on disk.
      for (const auto& [key, value] : before) store.SetInt(key, value);
      faults.FullDisk(writesLeft);
      {
        engine::PrefsBatch operation(store);
        for (const auto& [key, value] : purchase) store.SetInt(key, value);
      }
      // The purchase includes all the keys of `before`, so the store in memory equals it whatever
      // the disk did.
      EXPECT_EQ(store.All(), purchase);
      // The process ends here, as if killed: nothing more is tried.
      faults.FullDisk();
    }
    // Opened once the faults are gone, so this shows the file as the next start of the game would
    // find it.
    const auto stored = SqlitePrefs(file).All();
    EXPECT_TRUE(stored == before || stored == purchase) << "torn after " << writesLeft << " writes";
    sawNone = sawNone || stored == before;
    sawWhole = sawWhole || stored == purchase;
  }
  // Both ends must have come up. If 40 writes weren't enough for the batch to get in, the whole
  // state would go untested.
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawWhole);
}

TEST(PrefsBatches, AnUnchangedValueIsNotWritten) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  Warnings warnings;
  SqlitePrefs store(file, warnings.fn());
  store.SetInt("money", 310);
  support::DiskFaults faults;
  faults.FullDisk();  // any write would fail now
  // The disk would refuse any write, so a store that still says it is saving has made none for the
  // equal value, the unknown key or the empty batch.
  store.SetInt("money", 310);
  store.DeleteKey("never stored");
  { engine::PrefsBatch frame(store); }
  EXPECT_TRUE(store.saving()) << store.problem();
  EXPECT_TRUE(warnings.lines.empty());
  store.SetInt("money", 320);  // a change does meet the full disk
  EXPECT_FALSE(store.saving());
  faults.Clear();
  // No clock is moved here, so Flush() has to try at once.
  store.Flush();
  EXPECT_TRUE(store.saving());
  // One line for the failure and one for the recovery.
  EXPECT_EQ(warnings.lines.size(), 2u);
}

}  // namespace

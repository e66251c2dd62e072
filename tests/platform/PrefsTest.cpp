/*
 * Checks the integer preference stores in three steps: what the in-memory and SQLite stores have
 * in common, what the SQLite store leaves on disk, and what it does with a file it can't use. The
 * common part is a parameterised suite fed by a table of factories. The disk tests open further
 * stores on the same path, because only another connection shows what really reached the file. The
 * damage tests first put a bad file in place, then open a store on it and compare the copy set
 * aside byte for byte. Warnings go to a collector that the callbacks point at, so it must outlive
 * every store using it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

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
#include <vector>

#include "platform/Prefs.h"
#include "platform/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::MemoryPrefs;
using engine::PrefsStore;
using engine::SqlitePrefs;

// The two ends of the stored range. Values beyond them count as damage, as the case with
// 2147483648, one more than kMax, shows.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// A default no case stores, so a hit can't be mistaken for a miss.
constexpr std::int32_t kSentinel = 424242;

// A fresh folder per test, named by process and sequence so parallel test processes don't meet.
class TempDir {
 public:
  // The counter separates folders within a process and the process id separates processes: the
  // first folder of process 4321 is "mm-prefs-4321-1". Ids get reused, so anything an earlier run
  // left under the same name is removed first.
  TempDir() {
    static int sequence = 0;
    path_ = fs::temp_directory_path() /
            ("mm-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++sequence));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code doesn't throw for a file system error, and an exception
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes exact for comparison. A file that can't be opened is a failure of
// the test and reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The length comes from the string, so NUL bytes inside it are written
// too. A failed assertion returns from this helper only, not from the test that called it.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << file;
}

// Deterministic noise; `seed` tells two damaged files apart.
std::string Garbage(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the same seed gives the same bytes
    // everywhere. The top byte is taken because the low bits of such a generator repeat after very
    // few steps.
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Builds files the store itself would never write.
void ExecRaw(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied before SQLite's buffer is freed, and the check comes last, because a failed
  // assertion returns at once and would leave the connection open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct Warnings {
  std::vector<std::string> lines;
  // The callback holds this object's address, so the collector must stay where it is for as long
  // as a store may warn. Lines are copied into strings because a view doesn't own its characters.
  SqlitePrefs::WarningFn fn() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// --- Both stores through the interface -------------------------------------------------------------

struct StoreKind {
  // Also becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::function<std::unique_ptr<PrefsStore>(const fs::path& dir)> open;
};

const StoreKind kStoreKinds[] = {
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryPrefs>(); }},
    {"Sqlite",
     [](const fs::path& dir) {
       // Nothing in the common tests gives reason for a warning, so the callback turns one into a
       // failure.
       return std::make_unique<SqlitePrefs>((dir / "prefs.db").string(), [](std::string_view line) {
         ADD_FAILURE() << "unexpected warning: " << line;
       });
     }},
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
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

// Later entries win over earlier ones with the same key, just as repeated SetInt calls do. The map
// is sorted, so comparisons don't depend on the order of writing.
std::map<std::string, std::int32_t> Expected(const std::vector<KeyValue>& cases) {
  std::map<std::string, std::int32_t> all;
  for (const KeyValue& kv : cases) all[kv.key] = kv.value;
  return all;
}

class PrefsStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // Each call opens a new store in the test's own folder. Stores are locals of the test body and
  // so are closed before the folder member is deleted.
  std::unique_ptr<PrefsStore> Open() { return GetParam().open(dir_.path()); }
  TempDir dir_;
};

TEST_P(PrefsStoreTest, AbsentKeyGivesTheDefaultButAStoredZeroDoesNot) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", kSentinel), kSentinel);
  // Without a second argument the default is 0, which is why a stored 0 can only be told apart by
  // HasKey or by passing another default.
  EXPECT_EQ(store->GetInt("zero"), 0);

  store->SetInt("zero", 0);
  EXPECT_TRUE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", kSentinel), 0);
  // Near misses: a shorter prefix and a trailing space must not match the stored key.
  EXPECT_FALSE(store->HasKey("zer"));
  EXPECT_FALSE(store->HasKey("zero "));
}

TEST_P(PrefsStoreTest, EveryKeyAndValueReadsBackExactly) {
  auto store = Open();
  // All writes come before the first read, so a key that overwrote or got mixed up with another
  // one would be noticed.
  for (const KeyValue& kv : kCases) store->SetInt(kv.key, kv.value);
  for (const KeyValue& kv : kCases) {
    EXPECT_TRUE(store->HasKey(kv.key)) << kv.key;
    EXPECT_EQ(store->GetInt(kv.key, kSentinel), kv.value) << kv.key;
  }
  EXPECT_EQ(store->All(), Expected(kCases));
}

TEST_P(PrefsStoreTest, OverwriteKeepsOnlyTheLatestValue) {
  auto store = Open();
  store->SetInt("other", 1);
  // The values run through both ends of the range and through 0 before ending at -7, the only one
  // that may remain.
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
  // The empty key is spelled std::string() because all elements of a braced list in a range-for
  // must have one type.
  for (const std::string& key : {injection, std::string("coins"), std::string()}) {
    store->DeleteKey(key);
    expected.erase(key);
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key, kSentinel), kSentinel) << key;
  }
  // Deleting what isn't there is no error, whether the key never existed or was removed before.
  store->DeleteKey("never stored");
  store->DeleteKey(injection);  // already gone
  EXPECT_EQ(store->All(), expected);

  // Storing again shows that the table survived the key that looks like SQL, and that a deleted
  // key can come back.
  store->SetInt(injection, 99);
  EXPECT_EQ(store->GetInt(injection, kSentinel), 99);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreTest, ::testing::ValuesIn(kStoreKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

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
  // An overwrite and a delete follow the inserts, so all three kinds of change have to reach the
  // file.
  writer->SetInt("level", 18);
  writer->DeleteKey("debt");
  auto expected = Expected(kCases);
  expected["level"] = 18;
  expected.erase("debt");

  // A second connection sees only what reached the file, while the writer is still open.
  auto reader = Open();
  EXPECT_EQ(reader->All(), expected);
  // Both connections are closed before the last open, so that one depends on the file alone.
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
  // Each store is a temporary closed at the end of its statement, so the value in the second line
  // has been read back from disk.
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

TEST_F(SqlitePrefsTest, AFailedWriteThrowsNamingFileAndKeyAndKeepsWhatWasStored) {
  const std::string key = "locked 'key'";
  auto store = Open();
  // Both keys are stored before the triggers exist. The later SetInt then meets an existing row
  // and sets off the update trigger, while "free" doesn't match the pattern and stays writable.
  store->SetInt(key, 5);
  store->SetInt("free", 1);
  // Another connection makes the file refuse changes to this one key, as a full disk would.
  ExecRaw(File(),
          "CREATE TRIGGER no_update BEFORE UPDATE ON prefs WHEN old.key LIKE 'locked%' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
          "CREATE TRIGGER no_delete BEFORE DELETE ON prefs WHEN old.key LIKE 'locked%' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

  const std::vector<std::function<void()>> refusedWrites = {
      [&] { store->SetInt(key, 6); },
      [&] { store->DeleteKey(key); },
  };
  for (const auto& write : refusedWrites) {
    try {
      write();
      ADD_FAILURE() << "the write should have been refused";
    } catch (const std::runtime_error& e) {
      // The message must hold the full path and the key as it was given, with its quotes and
      // space.
      EXPECT_NE(std::string(e.what()).find(File()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
    // Read through the same store: a refused 6 must not be visible in memory either, nor a refused
    // delete.
    EXPECT_EQ(store->GetInt(key, kSentinel), 5);
  }

  store->SetInt("free", 2);  // the store still works after a refusal
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->All(), (std::map<std::string, std::int32_t>{{"free", 2}, {key, 5}}));
}

TEST_F(SqlitePrefsTest, AKeyWithANulIsRefusedRatherThanStoredAmbiguously) {
  auto store = Open();
  // The length is given because the constructor for plain C strings would stop at the NUL and make
  // the key "a", the very mix-up looked for below.
  const std::string key("a\0b", 3);
  EXPECT_THROW(store->SetInt(key, 1), std::runtime_error);
  EXPECT_FALSE(store->HasKey(key));
  EXPECT_FALSE(store->HasKey("a"));
  // A second store on the same file confirms that no row was written under either form of the key.
  EXPECT_TRUE(Open()->All().empty());
}

TEST_F(SqlitePrefsTest, UnusablePlacesThrowNamingThePathAndAreLeftAlone) {
  struct Case {
    const char* name;
    fs::path file;
  };
  // A regular file stands where the first case needs a folder, so creating the parent must fail.
  // In the second case the database path itself is a folder.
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
      SqlitePrefs store(c.file.string(), warnings_.fn());
      ADD_FAILURE() << c.name << ": opened";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Failing to open a place is not the same as finding damage: nothing is moved aside, nothing is
  // changed, and the error is reported by the exception instead of a warning.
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
  // The values are copied because a pointer from getenv may become invalid once the environment is
  // changed below. An unset variable is kept apart from an empty one, so each can be put back as
  // it was.
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };

  put("HOME", "/home/player");
  // An absolute XDG path is used as given. Unset, empty and relative ones all fall back to the
  // folder below HOME, which stays fixed throughout the loop.
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(SqlitePrefs::DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
  }
  // The environment belongs to the whole process, so later tests would otherwise see the made-up
  // paths. The check in the loop is non-fatal, so a mismatch still gets here.
  put("XDG_DATA_HOME", savedXdg);
  put("HOME", savedHome);
}

// --- Damaged files -----------------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  // Leaves the bad file at the given path. It must have closed its own connections when it
  // returns, because the test reads the bytes straight after.
  std::function<void(const fs::path& file)> make;
};

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const fs::path& file) { WriteAll(file, Garbage(5000, 1)); }},
    {"TextFile", [](const fs::path& file) { WriteAll(file, "coins=12\nlevel=3\n"); }},
    {"RealHeaderThenGarbage",
     [](const fs::path& file) { WriteAll(file, std::string("SQLite format 3", 16) + Garbage(8192, 2)); }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
       {
         // The inner block closes the store before its file is cut, so no connection is open on it
         // any more.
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
         for (int i = 0; i < 400; ++i) full.SetInt("progress.chapter." + std::to_string(i) + ".stars", i);
       }
       // Page 1 survives, so the file still looks like a database until its tables are read.
       std::string bytes = ReadAll(file);
       ASSERT_GT(bytes.size(), 4u * 4096u);
       // The junk is as long as the part it replaces, so the file keeps its size: of 20480 bytes,
       // the first 4096 stay and 16384 are overwritten.
       const std::string junk = Garbage(bytes.size() - 4096, 3);
       bytes.replace(4096, junk.size(), junk);
       WriteAll(file, bytes);
     }},
    {"WrongColumnTypes",
     [](const fs::path& file) {
       // A sound SQLite file with the right names, but the value column is declared as text. Being
       // readable as a database isn't enough.
       ExecRaw(file,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
               "INSERT INTO prefs VALUES('coins', 'many');");
     }},
    {"KeyNotUnique",
     [](const fs::path& file) {
       // Types fit here, but nothing makes the key unique, so one key could have several rows.
       ExecRaw(file, "CREATE TABLE prefs(key TEXT, value INTEGER); INSERT INTO prefs VALUES('coins', 1);");
     }},
    {"SomeoneElsesDatabase",
     [](const fs::path& file) { ExecRaw(file, "CREATE TABLE saves(slot INTEGER, data BLOB);"); }},
    {"ValueBeyond32Bits",
     [](const fs::path& file) {
       // One row is fine and one is too large by 1. The whole file is set aside, good row
       // included, since the new store is expected to be empty.
       ExecRaw(file,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "INSERT INTO prefs VALUES('coins', 1), ('huge', 2147483648);");
     }},
    {"ValueNotAnInteger",
     [](const fs::path& file) {
       // SQLite keeps text that it can't convert even in an INTEGER column, so the schema looks
       // right and only reading the rows reveals the problem.
       ExecRaw(file,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "INSERT INTO prefs VALUES('coins', 'seven');");
     }},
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
  GetParam().make(File());
  // Assertions in the maker return only from the maker, so the test has to ask whether one failed
  // before it goes on.
  ASSERT_FALSE(HasFatalFailure());
  // Taken before the store opens, as opening moves the file away and puts a new one in its place.
  const std::string original = ReadAll(File());
  const std::string kept = File() + ".damaged-1";

  {
    SqlitePrefs store(File(), warnings_.fn());
    // Fatal because the next lines index the first warning.
    ASSERT_EQ(warnings_.lines.size(), 1u);
    EXPECT_NE(warnings_.lines[0].find(File()), std::string::npos) << warnings_.lines[0];
    EXPECT_NE(warnings_.lines[0].find(kept), std::string::npos) << warnings_.lines[0];
    EXPECT_TRUE(store.recoveredFromDamage());
    EXPECT_EQ(store.damagedCopyPath(), kept);
    EXPECT_EQ(ReadAll(kept), original);
    EXPECT_TRUE(store.All().empty());
    store.SetInt("coins", 3);
  }

  SqlitePrefs reopened(File(), warnings_.fn());
  // Still the one warning from the first open: the replacement is an ordinary database, and
  // opening it neither reports damage nor touches the kept copy.
  EXPECT_EQ(warnings_.lines.size(), 1u);
  EXPECT_FALSE(reopened.recoveredFromDamage());
  EXPECT_EQ(reopened.All(), (std::map<std::string, std::int32_t>{{"coins", 3}}));
  EXPECT_EQ(ReadAll(kept), original);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPrefsTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(DamagedPrefs, EachDamageGetsTheNextFreeNameAndEarlierCopiesStay) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  Warnings warnings;
  const std::string first = Garbage(3000, 10);
  const std::string second = Garbage(3000, 20);

  WriteAll(file, first);
  // The store is a temporary, so the new file is closed before the next line overwrites it with
  // fresh damage.
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-1");
  WriteAll(file, second);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-2");
  // A name is taken by any of its files, not only the main one.
  WriteAll(file + ".damaged-3-wal", "unrelated");
  WriteAll(file, first);
  // Number 3 is skipped although only its "-wal" file exists. Taking it would pair the damaged
  // database with a journal that isn't its own.
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).damagedCopyPath(), file + ".damaged-4");

  EXPECT_EQ(warnings.lines.size(), 3u);
  EXPECT_EQ(ReadAll(file + ".damaged-1"), first);
  EXPECT_EQ(ReadAll(file + ".damaged-2"), second);
  EXPECT_EQ(ReadAll(file + ".damaged-3-wal"), "unrelated");
  EXPECT_EQ(ReadAll(file + ".damaged-4"), first);
}

TEST(DamagedPrefs, JournalFilesMoveWithTheDamagedFile) {
  TempDir dir;
  const std::string file = (dir.path() / "prefs.db").string();
  const std::map<std::string, std::string> files = {
      {"", Garbage(4096, 1)},
      {"-journal", Garbage(1024, 2)},
      {"-wal", Garbage(2048, 3)},
      {"-shm", Garbage(512, 4)},
  };
  // The empty suffix stands for the database itself; the other three are the names SQLite uses for
  // its companion files.
  for (const auto& [suffix, bytes] : files) WriteAll(file + suffix, bytes);

  Warnings warnings;
  SqlitePrefs store(file, warnings.fn());
  ASSERT_TRUE(store.recoveredFromDamage());
  for (const auto& [suffix, bytes] : files) {
    EXPECT_EQ(ReadAll(store.damagedCopyPath() + suffix), bytes) << suffix;
    // The main path is left out because the new store has already created its database there. An
    // old journal left beside that one could be applied to the wrong file.
    if (!suffix.empty()) {
      EXPECT_FALSE(fs::exists(file + suffix)) << suffix;
    }
  }
  store.SetInt("k", 1);
  EXPECT_EQ(SqlitePrefs(file, warnings.fn()).GetInt("k", kSentinel), 1);
}

}  // namespace

#include "platform/SqlitePrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using Cache = std::map<std::string, std::int32_t, std::less<>>;

// Raised while opening when the file itself is bad. Only this moves a file aside; a busy, full or
// unreadable disk throws std::runtime_error instead, because the file may be perfectly fine.
struct Damaged {
  std::string reason;
};

// Journal siblings belong to the file: a damaged copy is only useful with them.
constexpr std::array<const char*, 3> kSiblings{"-journal", "-wal", "-shm"};

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Quoted(std::string_view key) {
  return "'" + std::string(key) + "'";
}

// A null pointer would bind SQL NULL, and an empty string_view may well carry one.
const char* TextOf(std::string_view key) {
  return key.data() ? key.data() : "";
}

// Statements are reused, so they must be reset and their borrowed key released on every exit.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

struct Connection {
  DbPtr db;  // declared first so statements are finalized before it closes
  StmtPtr upsert;
  StmtPtr erase;
  Cache values;
};

class Opener {
 public:
  explicit Opener(const std::string& path) : path_(path) {}

  Connection Open() {
    SniffHeader();
    Connection c;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    c.db.reset(raw);
    if (rc != SQLITE_OK) {
      throw std::runtime_error("cannot open stored settings " + path_ + ": " +
                               (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    }
    db_ = raw;
    sqlite3_extended_result_codes(db_, 1);

    // Nothing may write to the file before we know it is sound.
    CheckIntegrity();
    Exec("PRAGMA synchronous = FULL", "setting synchronous writes");
    EnsureSchema();
    c.values = LoadValues();
    c.upsert = PrepareWrite(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    c.erase = PrepareWrite("DELETE FROM prefs WHERE key = ?1");
    return c;
  }

 private:
  // SQLite reads a stray -journal or -wal before it looks at the header, and may discard them as
  // stale; a file that isn't a database at all must be moved aside with its siblings untouched.
  void SniffHeader() const {
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    if (st.type() == fs::file_type::not_found) return;
    if (ec) throw std::runtime_error("cannot look at stored settings " + path_ + ": " + ec.message());
    if (!fs::is_regular_file(st))
      throw std::runtime_error("stored settings " + path_ + " is not a regular file");

    std::ifstream in(path_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read stored settings " + path_);
    std::array<char, 100> header{};
    in.read(header.data(), header.size());
    const std::streamsize got = in.gcount();
    if (in.bad()) throw std::runtime_error("cannot read stored settings " + path_);
    if (got == 0) return;                                // created but never written: the same as a new file
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminator, the first 16 bytes
    if (got < static_cast<std::streamsize>(header.size()) ||
        std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
      throw Damaged{"not a SQLite database"};
    }
  }

  void CheckIntegrity() {
    StmtPtr stmt = Prepare("PRAGMA quick_check", "checking integrity");
    std::string verdict;
    bool first = true;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (first) verdict = Text(stmt.get(), 0);
      first = false;
    }
    Check(rc, "checking integrity");
    if (verdict != "ok") throw Damaged{"integrity check failed: " + FirstProblem(verdict)};
  }

  void EnsureSchema() {
    bool hasPrefs = false;
    bool hasOthers = false;
    {
      StmtPtr stmt = Prepare("SELECT name FROM sqlite_master WHERE type = 'table'", "reading the schema");
      int rc;
      while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const std::string name = Text(stmt.get(), 0);
        if (name == "prefs") {
          hasPrefs = true;
        } else if (name.rfind("sqlite_", 0) != 0) {
          hasOthers = true;
        }
      }
      Check(rc, "reading the schema");
    }
    if (!hasPrefs) {
      // Our file always gets its table in the first write, so other tables mean someone else's file.
      if (hasOthers) throw Damaged{"it holds other tables and no prefs table"};
      Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)", "creating the table");
      return;
    }

    struct Column {
      std::string name, type;
      bool primaryKey;
    };
    std::vector<Column> columns;
    StmtPtr stmt = Prepare("SELECT name, type, pk FROM pragma_table_info('prefs')", "reading the columns");
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      columns.push_back({Text(stmt.get(), 0), Text(stmt.get(), 1), sqlite3_column_int(stmt.get(), 2) != 0});
    }
    Check(rc, "reading the columns");
    auto is = [](const Column& c, const char* name, const char* type, bool primaryKey) {
      return c.name == name && sqlite3_stricmp(c.type.c_str(), type) == 0 && c.primaryKey == primaryKey;
    };
    if (columns.size() != 2 || !is(columns[0], "key", "TEXT", true) ||
        !is(columns[1], "value", "INTEGER", false)) {
      throw Damaged{"the prefs table has the wrong columns"};
    }
  }

  Cache LoadValues() {
    Cache values;
    StmtPtr stmt = Prepare("SELECT key, value FROM prefs", "reading the values");
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) throw Damaged{"a key is not text"};
      std::string key = Text(stmt.get(), 0);
      if (sqlite3_column_type(stmt.get(), 1) != SQLITE_INTEGER) {
        throw Damaged{"the value of " + Quoted(key) + " is not an integer"};
      }
      const sqlite3_int64 value = sqlite3_column_int64(stmt.get(), 1);
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        throw Damaged{"the value of " + Quoted(key) + " is outside the 32-bit range"};
      }
      values.emplace(std::move(key), static_cast<std::int32_t>(value));
    }
    Check(rc, "reading the values");
    return values;
  }

  // The table was checked, so a statement that still won't compile means a schema we can't use.
  StmtPtr PrepareWrite(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    StmtPtr stmt(raw);
    if ((rc & 0xff) == SQLITE_ERROR)
      throw Damaged{std::string("its schema is unusable: ") + sqlite3_errmsg(db_)};
    Check(rc, "preparing the writes");
    return stmt;
  }

  StmtPtr Prepare(const char* sql, const char* what) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    Check(rc, what);
    return stmt;
  }

  void Exec(const char* sql, const char* what) {
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), what);
  }

  void Check(int rc, const char* what) const {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::string message = std::string(what) + ": " + sqlite3_errmsg(db_);
    if (IsDamageCode(rc)) throw Damaged{std::move(message)};
    throw std::runtime_error("stored settings " + path_ + ": " + message);
  }

  // The verdict can run to a hundred lines under a "*** in database main ***" banner; one is plenty.
  static std::string FirstProblem(const std::string& verdict) {
    std::size_t start = 0;
    while (start < verdict.size()) {
      const std::size_t end = std::min(verdict.find('\n', start), verdict.size());
      if (verdict.compare(start, 3, "***") != 0 && end > start) return verdict.substr(start, end - start);
      start = end + 1;
    }
    return verdict;
  }

  static std::string Text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
  }

  const std::string& path_;
  sqlite3* db_ = nullptr;
};

bool Taken(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (st.type() == fs::file_type::not_found) return false;
  return ec || fs::exists(st);  // when in doubt, don't risk overwriting it
}

void Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec)
    throw std::runtime_error("cannot move damaged stored settings " + from + " to " + to + ": " +
                             ec.message());
}

// Returns where the file went. Siblings move first: if we stop halfway, the damaged file is still in
// place to be found again, rather than a lone journal that SQLite would apply to a fresh file.
std::string SetAside(const std::string& path) {
  constexpr int kMaxCopies = 1000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string kept = path + ".damaged-" + std::to_string(n);
    bool taken = Taken(kept);
    for (const char* suffix : kSiblings) taken = taken || Taken(kept + suffix);
    if (taken) continue;
    for (const char* suffix : kSiblings) {
      if (Taken(path + suffix)) Move(path + suffix, kept + suffix);
    }
    Move(path, kept);
    return kept;
  }
  throw std::runtime_error("cannot move damaged stored settings " + path + " aside: no free name");
}

void CreateFolder(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    throw std::runtime_error("cannot create the folder " + folder.string() + " for stored settings " + path +
                             ": " + ec.message());
  }
}

}  // namespace

struct SqlitePrefs::Impl {
  std::string path;
  WarningFn warn;
  Connection conn;
  std::string damagedCopy;
};

SqlitePrefs::SqlitePrefs(std::string path, WarningFn onWarning) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->warn =
      onWarning ? std::move(onWarning) : [](std::string_view message) { std::cerr << message << '\n'; };
  const std::string& file = impl_->path;
  CreateFolder(file);

  std::string reason;
  try {
    impl_->conn = Opener(file).Open();
    return;
  } catch (const Damaged& d) {
    reason = d.reason;  // the failed connection is closed by now, so the file can be moved
  }

  std::string kept = SetAside(file);
  try {
    impl_->conn = Opener(file).Open();
  } catch (const Damaged& d) {
    throw std::runtime_error("cannot start fresh stored settings " + file + ": " + d.reason);
  }
  impl_->damagedCopy = std::move(kept);
  impl_->warn("stored settings file " + file + " is damaged (" + reason + "); kept it as " +
              impl_->damagedCopy + " and started with empty settings");
}

SqlitePrefs::~SqlitePrefs() = default;

std::string SqlitePrefs::DefaultDataDir() {
  // Relative XDG paths are to be ignored, or the data would move with the working directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return (std::filesystem::path(xdg) / "mergemarch").string();
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return (std::filesystem::path(home) / ".local" / "share" / "mergemarch").string();
  throw std::runtime_error("no folder for stored settings: neither XDG_DATA_HOME nor HOME is set");
}

bool SqlitePrefs::HasKey(std::string_view key) const {
  return impl_->conn.values.find(key) != impl_->conn.values.end();
}

std::int32_t SqlitePrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = impl_->conn.values.find(key);
  return it == impl_->conn.values.end() ? defaultValue : it->second;
}

void SqlitePrefs::SetInt(std::string_view key, std::int32_t value) {
  auto fail = [&](const std::string& why) {
    return std::runtime_error("cannot save " + Quoted(key) + " to stored settings " + impl_->path + ": " +
                              why);
  };
  // SQLite leaves comparisons on text with a NUL inside undefined, so such a key couldn't be found again.
  if (key.find('\0') != std::string_view::npos) throw fail("the key contains a NUL character");

  sqlite3* db = impl_->conn.db.get();
  sqlite3_stmt* stmt = impl_->conn.upsert.get();
  StatementUse use(stmt);
  int rc = sqlite3_bind_text64(stmt, 1, TextOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) throw fail(sqlite3_errmsg(db));

  Cache& values = impl_->conn.values;
  if (auto it = values.find(key); it != values.end()) {
    it->second = value;
  } else {
    values.emplace(std::string(key), value);
  }
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  if (key.find('\0') != std::string_view::npos) return;  // never stored, see SetInt

  sqlite3* db = impl_->conn.db.get();
  sqlite3_stmt* stmt = impl_->conn.erase.get();
  StatementUse use(stmt);
  int rc = sqlite3_bind_text64(stmt, 1, TextOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) {
    throw std::runtime_error("cannot delete " + Quoted(key) + " from stored settings " + impl_->path + ": " +
                             sqlite3_errmsg(db));
  }

  if (auto it = impl_->conn.values.find(key); it != impl_->conn.values.end()) impl_->conn.values.erase(it);
}

std::map<std::string, std::int32_t> SqlitePrefs::All() const {
  return {impl_->conn.values.begin(), impl_->conn.values.end()};
}

const std::string& SqlitePrefs::path() const {
  return impl_->path;
}
bool SqlitePrefs::recoveredFromDamage() const {
  return !impl_->damagedCopy.empty();
}
std::string SqlitePrefs::damagedCopyPath() const {
  return impl_->damagedCopy;
}

}  // namespace engine

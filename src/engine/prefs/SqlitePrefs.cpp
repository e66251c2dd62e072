#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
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
struct ValueFree {
  void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFree>;

// What reads see. An entry not yet in the file is dirty; a deleted one stays, absent, until the
// delete has reached the file. Entries are kept, so a write of a known key allocates nothing.
struct Entry {
  std::int32_t value = 0;
  bool present = false;
  bool dirty = false;
  bool refused = false;  // by the file, alone, at the last commit
};
using Cache = std::map<std::string, Entry, std::less<>>;

// Raised while opening when the file itself is bad. Only this moves a file aside; a busy, full or
// unreadable disk throws std::runtime_error instead, because the file may be perfectly fine.
struct Damaged {
  std::string reason;
};

// Journal siblings belong to the file: a damaged copy is only useful with them.
constexpr std::array<const char*, 3> kSiblings{"-journal", "-wal", "-shm"};

int Primary(int rc) {
  return rc & 0xff;
}
bool IsDamageCode(int rc) {
  return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB;
}
// The file or its folder turns us away, though what is stored may be read.
bool IsRefusal(int rc) {
  switch (Primary(rc)) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}
// Any failure to change the file: the refusals above, a full disk, a failed write or sync, a lock
// held too long by another process.
bool IsWriteFailure(int rc) {
  switch (Primary(rc)) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return IsRefusal(rc);
  }
}

// The files beside the database can't be made or grown; another process in the way is not that.
bool CantUseFiles(int rc) {
  return IsWriteFailure(rc) && Primary(rc) != SQLITE_BUSY && Primary(rc) != SQLITE_LOCKED;
}

std::string Quoted(std::string_view key) {
  return "'" + std::string(key) + "'";
}

// A null pointer would bind SQL NULL, and an empty string_view may well carry one.
const char* TextOf(std::string_view key) {
  return key.data() ? key.data() : "";
}

// SQLite's message, with the system's reason when there was one ("unable to open database file"
// alone doesn't say that the folder is read-only).
std::string ErrorOf(sqlite3* db) {
  std::string message = db ? sqlite3_errmsg(db) : "out of memory";
  const int err = db ? sqlite3_system_errno(db) : 0;
  if (err != 0) message += std::string(" (") + std::strerror(err) + ")";
  return message;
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

int StepOnce(sqlite3_stmt* stmt) {
  StatementUse use(stmt);
  return sqlite3_step(stmt);
}

struct Connection {
  DbPtr db;  // declared first so statements are finalized before it closes
  StmtPtr upsert, erase, begin, commit, rollback;
  bool writable = false;
  std::string refusal;  // why it is not, naming the file
};

// A row that is not a setting, with its key as stored, to take it out of the file by.
struct BadRow {
  std::string description;
  ValuePtr key;
};

struct Loaded {
  Connection conn;
  Cache values;
  std::vector<BadRow> bad;
  std::string reindexed;  // what the full check found, when the key index had to be rebuilt
};

struct Waits {
  int openMs;
  int writeMs;
};

// %, ? and # end a file name in a URI.
std::string UriOf(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

class Opener {
 public:
  Opener(const std::string& path, Waits waits) : path_(path), waits_(waits) {}

  Loaded Open() {
    Loaded out;
    Connection& c = out.conn;
    const bool exists = SniffHeader();
    std::string refusal;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    c.db.reset(raw);
    if (rc != SQLITE_OK) {
      const std::string why = ErrorOf(raw);
      if (!IsRefusal(rc)) throw std::runtime_error("cannot open stored settings " + path_ + ": " + why);
      refusal = CannotWrite(why);
      if (!exists) {  // nothing stored to read, and nowhere to store it
        c.db.reset();
        c.refusal = refusal;
        return out;
      }
      OpenReadOnly(c, "mode=ro");
    } else {
      Use(c);
    }

    // Nothing may write to the file before we know it is sound.
    int check = CheckIntegrity();
    if (CantUseFiles(check) && refusal.empty()) {
      // Readable, but its write-ahead log needs files the folder or the disk won't take.
      refusal = CannotWrite(ErrorOf(db_));
      OpenReadOnly(c, "mode=ro");
      check = CheckIntegrity();
    }
    if (CantUseFiles(check)) {
      // No -shm to be had even for reading: read the file alone, as the last process left it.
      OpenReadOnly(c, "immutable=1");
      check = CheckIntegrity();
    }
    Check(check, "checking integrity");
    if (refusal.empty() && sqlite3_db_readonly(db_, "main") == 1)
      refusal = CannotWrite("the file is read-only");
    // Still nothing written: a file with someone else's tables must be set aside as it was.
    bool hasTable = ReadSchema();
    if (refusal.empty()) refusal = UseWriteAheadLog();
    if (!hasTable) hasTable = CreateTable(refusal);
    if (hasTable) {
      if (refusal.empty()) out.reindexed = RebuildDamagedIndex();
      LoadValues(out);
      PrepareStatements(c);
    }
    c.writable = refusal.empty() && hasTable;
    c.refusal = refusal;
    sqlite3_busy_timeout(db_, waits_.writeMs);
    return out;
  }

 private:
  void Use(Connection& c) {
    db_ = c.db.get();
    sqlite3_extended_result_codes(db_, 1);
    // Another process may be writing, creating or checking the same file: wait for it.
    sqlite3_busy_timeout(db_, waits_.openMs);
  }

  void OpenReadOnly(Connection& c, const char* query) {
    sqlite3* raw = nullptr;
    c.db.reset();
    const std::string uri = UriOf(path_, query);
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    c.db.reset(raw);
    if (rc != SQLITE_OK)
      throw std::runtime_error("cannot read stored settings " + path_ + ": " + ErrorOf(raw));
    Use(c);
  }

  std::string CannotWrite(const std::string& why) const {
    return "stored settings " + path_ + " cannot be written: " + why;
  }

  // SQLite reads a stray -journal or -wal before it looks at the header, and may discard them as
  // stale; a file that isn't a database at all must be moved aside with its siblings untouched.
  // Returns whether there is a file with something in it.
  bool SniffHeader() const {
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    if (st.type() == fs::file_type::not_found) return false;
    if (ec) throw std::runtime_error("cannot look at stored settings " + path_ + ": " + ec.message());
    if (!fs::is_regular_file(st))
      throw std::runtime_error("stored settings " + path_ + " is not a regular file");

    std::ifstream in(path_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read stored settings " + path_);
    std::array<char, 100> header{};
    in.read(header.data(), header.size());
    const std::streamsize got = in.gcount();
    if (in.bad()) throw std::runtime_error("cannot read stored settings " + path_);
    if (got == 0) return false;                          // created but never written: the same as a new file
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminator, the first 16 bytes
    if (got < static_cast<std::streamsize>(header.size()) ||
        std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
      throw Damaged{"not a SQLite database"};
    }
    return true;
  }

  // The result code of the check; throws Damaged for a verdict other than ok.
  int CheckIntegrity() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return DamageOr(rc);
    std::string verdict;
    bool first = true;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (first) verdict = Text(stmt.get(), 0);
      first = false;
    }
    if (rc != SQLITE_DONE) return DamageOr(rc);
    if (verdict != "ok") throw Damaged{"integrity check failed: " + FirstProblem(verdict)};
    return SQLITE_OK;
  }

  // The quick check reads every page but not whether the key index matches the rows; a file whose
  // index lost rows has its keys looked up wrongly, and a write through it loses settings. The
  // index is rebuilt from the rows (a scan reads them whatever the index says); a table that still
  // fails, holding one key twice say, is damaged as a whole. Returns what the check found, or empty.
  std::string RebuildDamagedIndex() {
    auto verdict = [this] {
      StmtPtr stmt = Prepare("PRAGMA integrity_check", "checking the index");
      std::string first;
      int rc;
      for (bool head = true; (rc = sqlite3_step(stmt.get())) == SQLITE_ROW; head = false)
        if (head) first = Text(stmt.get(), 0);
      Check(rc, "checking the index");
      return first;
    };
    const std::string found = verdict();
    if (found == "ok") return {};
    if (sqlite3_exec(db_, "REINDEX prefs", nullptr, nullptr, nullptr) != SQLITE_OK || verdict() != "ok")
      throw Damaged{"integrity check failed: " + FirstProblem(found)};
    return FirstProblem(found);
  }

  int DamageOr(int rc) const {
    if (IsDamageCode(rc)) throw Damaged{std::string("checking integrity: ") + sqlite3_errmsg(db_)};
    return rc;
  }

  // One fsync per commit with synchronous=FULL, and readers never hold up a write. A file another
  // process is reading in the old mode stays in it until a later start; only a refusal to write
  // at all is reported.
  std::string UseWriteAheadLog() {
    StmtPtr stmt = Prepare("PRAGMA journal_mode = WAL", "choosing the journal");
    const int rc = sqlite3_step(stmt.get());
    if (IsDamageCode(rc)) throw Damaged{std::string("choosing the journal: ") + sqlite3_errmsg(db_)};
    if (rc != SQLITE_ROW && Primary(rc) != SQLITE_BUSY && Primary(rc) != SQLITE_LOCKED && IsWriteFailure(rc))
      return CannotWrite(ErrorOf(db_));
    stmt.reset();
    Exec("PRAGMA synchronous = FULL", "setting synchronous writes");
    // A short log is checkpointed and started over often, so that commits overwrite it in place:
    // a sync of a file that grows costs a journal commit of the file system as well.
    Exec("PRAGMA wal_autocheckpoint = 100", "setting the checkpoints");
    return {};
  }

  // Whether the prefs table is there, with our columns; throws Damaged for a table that isn't ours.
  bool ReadSchema() {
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
      return false;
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
    return true;
  }

  // Makes the table unless `refusal` says the file can't be written; whether it is there now.
  bool CreateTable(std::string& refusal) {
    if (!refusal.empty()) return false;
    // Another instance starting at the same moment may make it first, with the same columns.
    const int rc = sqlite3_exec(db_,
                                "BEGIN IMMEDIATE;"
                                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                                "value INTEGER NOT NULL);"
                                "COMMIT",
                                nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    const std::string why = ErrorOf(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamageCode(rc)) throw Damaged{"creating the table: " + why};
    if (!IsWriteFailure(rc))
      throw std::runtime_error("stored settings " + path_ + ": creating the table: " + why);
    refusal = CannotWrite(why);
    return false;
  }

  static const char* TypeName(int type) {
    switch (type) {
      case SQLITE_INTEGER:
        return "an integer";
      case SQLITE_FLOAT:
        return "a real number";
      case SQLITE_TEXT:
        return "text";
      case SQLITE_BLOB:
        return "a blob";
      default:
        return "NULL";
    }
  }

  // One odd row is that row's loss, not the file's: it is set aside and the rest is read.
  void LoadValues(Loaded& out) {
    StmtPtr stmt = Prepare("SELECT key, value FROM prefs", "reading the values");
    sqlite3_stmt* s = stmt.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const int keyType = sqlite3_column_type(s, 0);
      const int valueType = sqlite3_column_type(s, 1);
      std::string key = keyType == SQLITE_TEXT ? Text(s, 0) : std::string();
      std::string name = keyType == SQLITE_TEXT ? Quoted(key)
                         : keyType == SQLITE_BLOB
                             ? "a blob key of " + std::to_string(sqlite3_column_bytes(s, 0)) + " bytes"
                             : std::string("a key that is ") + TypeName(keyType);
      std::string why;
      sqlite3_int64 value = 0;
      if (keyType != SQLITE_TEXT) {
        why = "the key is not text";
      } else if (key.find('\0') != std::string::npos) {
        why = "the key holds a NUL character";
      } else if (valueType != SQLITE_INTEGER) {
        why = std::string("the value is ") + TypeName(valueType);
        if (valueType == SQLITE_TEXT || valueType == SQLITE_FLOAT) why += " (" + Text(s, 1) + ")";
      } else {
        value = sqlite3_column_int64(s, 1);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
          why = "the value " + std::to_string(value) + " is outside the 32-bit range";
      }
      if (why.empty()) {
        out.values.emplace(std::move(key), Entry{static_cast<std::int32_t>(value), true, false, false});
      } else {
        out.bad.push_back({name + ": " + why, ValuePtr(sqlite3_value_dup(sqlite3_column_value(s, 0)))});
        if (!out.bad.back().key) throw std::runtime_error("stored settings " + path_ + ": out of memory");
      }
    }
    Check(rc, "reading the values");
  }

  void PrepareStatements(Connection& c) {
    c.upsert = PrepareWrite(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    c.erase = PrepareWrite("DELETE FROM prefs WHERE key = ?1");
    // IMMEDIATE takes the write lock first, so a busy file is waited for before anything is done.
    c.begin = PrepareWrite("BEGIN IMMEDIATE");
    c.commit = PrepareWrite("COMMIT");
    c.rollback = PrepareWrite("ROLLBACK");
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
    std::string message = std::string(what) + ": " + ErrorOf(db_);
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
  Waits waits_;
  sqlite3* db_ = nullptr;
};

bool Taken(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (st.type() == fs::file_type::not_found) return false;
  return ec || fs::exists(st);  // when in doubt, don't risk overwriting it
}

// The first `<path>.damaged-<N>` none of whose files exists.
std::string FreeCopyName(const std::string& path) {
  constexpr int kMaxCopies = 1000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::string kept = path + ".damaged-" + std::to_string(n);
    bool taken = Taken(kept);
    for (const char* suffix : kSiblings) taken = taken || Taken(kept + suffix);
    if (!taken) return kept;
  }
  throw std::runtime_error("cannot keep damaged stored settings " + path + " aside: no free name");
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
  const std::string kept = FreeCopyName(path);
  for (const char* suffix : kSiblings) {
    if (Taken(path + suffix)) Move(path + suffix, kept + suffix);
  }
  Move(path, kept);
  return kept;
}

// A copy is only kept once it is on the disk, with its name in the folder.
bool SyncFile(const std::string& path) {
  bool ok = true;
  for (const std::string& p : {path, fs::path(path).parent_path().string()}) {
    const int fd = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0 && ok;
    if (fd >= 0) ::close(fd);
  }
  return ok;
}

// Empty when the folder is there; otherwise why it can't be, for a folder that refuses us. Throws
// when something else stands where the folder should be.
std::string CreateFolder(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return {};
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec) return {};
  if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
      ec == std::errc::no_space_on_device) {
    return "stored settings " + path + " cannot be written: cannot create the folder " + folder.string() +
           ": " + ec.message();
  }
  throw std::runtime_error("cannot create the folder " + folder.string() + " for stored settings " + path +
                           ": " + ec.message());
}

}  // namespace

struct SqlitePrefs::Impl {
  std::string path;
  Options options;
  Connection conn;
  Cache values;
  std::size_t dirty = 0;
  int depth = 0;
  SaveStatus status;
  std::string damagedCopy;
  std::vector<std::string> setAside;

  double Now() const { return options.clock(); }
  void Warn(const std::string& message) const { options.onWarning(message); }

  Loaded Open(Waits waits) {
    try {
      return Opener(path, waits).Open();
    } catch (const Damaged& d) {
      // The failed connection is closed by now, so the file can be moved.
      const std::string kept = SetAside(path);
      Loaded fresh;
      try {
        fresh = Opener(path, waits).Open();
      } catch (const Damaged& again) {
        throw std::runtime_error("cannot start fresh stored settings " + path + ": " + again.reason);
      }
      damagedCopy = kept;
      Warn("stored settings file " + path + " is damaged (" + d.reason + "); kept it as " + kept +
           " and started with empty settings");
      return fresh;
    }
  }

  void Mark(Cache::iterator it, std::int32_t value, bool present) {
    if (!it->second.dirty) ++dirty;
    it->second = {value, present, true, false};
    Store(false);
  }

  // Outside a batch, sends what is waiting to the file; a store that isn't saving tries again only
  // once its retry time has come, unless told to try `now`.
  void Store(bool now) {
    if (dirty == 0 || depth > 0) return;
    if (!now && !status.Due(Now())) return;
    std::string why;
    if (!conn.writable && !Reconnect(why)) return Refused(why);
    if (!Commit(why)) return Refused(why);
    dirty = 0;
    for (auto it = values.begin(); it != values.end();) {
      Entry& e = it->second;
      if (e.dirty && e.refused) {
        ++dirty;
        ++it;
      } else if (e.dirty && !e.present) {
        it = values.erase(it);
      } else {
        e.dirty = false;
        ++it;
      }
    }
    // Only some keys were refused: the file works, so the next write may try them again at once.
    if (dirty > 0) return Refused(why, /*spaced=*/false);
    if (std::string saved = status.Saved("stored settings " + path); !saved.empty()) Warn(saved);
  }

  void Refused(const std::string& why, bool spaced = true) {
    if (std::string w = status.Refused(why, Now(), spaced ? options.retrySeconds : 0); !w.empty()) Warn(w);
  }

  // One transaction for everything waiting; false, with `why`, when it didn't go through. A row
  // the file refuses alone (a trigger on one key, say) is marked refused and the rest still goes
  // in, with `why` saying so.
  bool Commit(std::string& why) {
    sqlite3* db = conn.db.get();
    const std::string* firstKey = nullptr;
    auto fail = [&](int rc) {
      std::string what = firstKey ? Quoted(*firstKey) : std::string("its changes");
      if (firstKey && dirty > 1) what += " and " + std::to_string(dirty - 1) + " more";
      why = "stored settings " + path + " refused " + what + ": " + ErrorOf(db);
      if (!sqlite3_get_autocommit(db)) StepOnce(conn.rollback.get());
      // A connection that can't write, or a file gone bad under it, is opened afresh next time.
      if (Primary(rc) == SQLITE_READONLY || IsDamageCode(rc)) conn.writable = false;
      return false;
    };
    int rc = StepOnce(conn.begin.get());
    if (rc != SQLITE_DONE) return fail(rc);
    bool anyRefused = false;
    for (auto& [key, e] : values) {
      if (!e.dirty) continue;
      e.refused = false;
      if (!firstKey) firstKey = &key;
      sqlite3_stmt* stmt = e.present ? conn.upsert.get() : conn.erase.get();
      StatementUse use(stmt);
      rc = sqlite3_bind_text64(stmt, 1, TextOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc == SQLITE_OK && e.present) rc = sqlite3_bind_int(stmt, 2, e.value);
      if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) continue;
      if (IsWriteFailure(rc) || IsDamageCode(rc) || sqlite3_get_autocommit(db)) return fail(rc);
      if (!anyRefused) why = "stored settings " + path + " refused " + Quoted(key) + ": " + ErrorOf(db);
      anyRefused = true;
      e.refused = true;
    }
    rc = StepOnce(conn.commit.get());
    if (rc != SQLITE_DONE) return fail(rc);
    return true;
  }

  bool Reconnect(std::string& why) {
    try {
      if (std::string folder = CreateFolder(path); !folder.empty()) {
        why = folder;
        return false;
      }
      Loaded l = Opener(path, {options.writeWaitMs, options.writeWaitMs}).Open();
      if (!l.conn.writable) {
        why = l.conn.refusal;
        return false;
      }
      conn = std::move(l.conn);  // what this run holds is newer than what the file had
      return true;
    } catch (const Damaged& d) {
      why = "stored settings " + path + " is damaged (" + d.reason + ")";
    } catch (const std::exception& e) {
      why = e.what();
    }
    return false;
  }

  void SetAsideRows(std::vector<BadRow>& bad) {
    std::string list;
    for (const BadRow& row : bad) {
      setAside.push_back(row.description);
      list += (list.empty() ? "" : "; ") + row.description;
    }
    const std::string rows = std::to_string(bad.size()) + (bad.size() == 1 ? " row" : " rows");
    std::string why;
    if (conn.writable) {
      try {
        const std::string kept = FreeCopyName(path);
        if (CopyAndRemove(bad, kept, why)) {
          damagedCopy = kept;
          Warn("stored settings file " + path + " had " + rows + " that are not settings (" + list +
               "); kept a copy of the file as " + kept + ", took them out and kept every other setting");
          return;
        }
      } catch (const std::exception& e) {
        why = e.what();
      }
    } else {
      why = conn.refusal;
    }
    Warn("stored settings file " + path + " has " + rows + " that are not settings (" + list +
         "); they are skipped and left in the file (" + why + "); every other setting was read");
  }

  bool CopyAndRemove(std::vector<BadRow>& bad, const std::string& kept, std::string& why) {
    sqlite3* db = conn.db.get();
    auto failed = [&](const char* what) {
      why = std::string(what) + ": " + ErrorOf(db);
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    };
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) return failed("copying");
    StmtPtr copy(raw);
    sqlite3_bind_text(copy.get(), 1, kept.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(copy.get()) != SQLITE_DONE) return failed("copying");
    if (!SyncFile(kept)) {
      why = "cannot sync the copy " + kept;
      return false;
    }
    if (sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key IS ?1", -1, &raw, nullptr) != SQLITE_OK)
      return failed("taking the rows out");
    StmtPtr erase(raw);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return failed("taking the rows out");
    for (const BadRow& row : bad) {
      StatementUse use(erase.get());
      sqlite3_bind_value(erase.get(), 1, row.key.get());
      if (sqlite3_step(erase.get()) != SQLITE_DONE) return failed("taking the rows out");
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return failed("taking the rows out");
    return true;
  }
};

namespace {
SqlitePrefs::Options WarningTo(SqlitePrefs::WarningFn onWarning) {
  SqlitePrefs::Options options;
  options.onWarning = std::move(onWarning);
  return options;
}
}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, WarningFn onWarning)
    : SqlitePrefs(std::move(path), WarningTo(std::move(onWarning))) {}

SqlitePrefs::SqlitePrefs(std::string path, Options options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.path = std::move(path);
  s.options = std::move(options);
  if (!s.options.onWarning)
    s.options.onWarning = [](std::string_view message) { std::cerr << message << '\n'; };
  if (!s.options.clock) {
    s.options.clock = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }

  std::string refusal = CreateFolder(s.path);
  if (refusal.empty()) {
    Loaded loaded = s.Open({s.options.openWaitMs, s.options.writeWaitMs});
    s.conn = std::move(loaded.conn);
    s.values = std::move(loaded.values);
    if (!loaded.reindexed.empty())
      s.Warn("stored settings file " + s.path + " had a damaged key index (" + loaded.reindexed +
             "); rebuilt it from the rows, every setting kept");
    if (!loaded.bad.empty()) s.SetAsideRows(loaded.bad);
    refusal = s.conn.writable ? std::string() : s.conn.refusal;
  }
  if (!refusal.empty()) {
    s.Refused(refusal);
    s.status.TryAt(s.Now());  // the first write tries again at once
  }
}

SqlitePrefs::~SqlitePrefs() {
  // The last chance for what waits: no frame is held up any more, so another process may be
  // waited for as long as on opening.
  if (impl_->dirty > 0 && impl_->conn.db)
    sqlite3_busy_timeout(impl_->conn.db.get(), impl_->options.openWaitMs);
  impl_->depth = 0;
  impl_->Store(true);
}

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
  auto it = impl_->values.find(key);
  return it != impl_->values.end() && it->second.present;
}

std::int32_t SqlitePrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = impl_->values.find(key);
  return it == impl_->values.end() || !it->second.present ? defaultValue : it->second.value;
}

void SqlitePrefs::SetInt(std::string_view key, std::int32_t value) {
  // SQLite leaves comparisons on text with a NUL inside undefined, so such a key couldn't be found again.
  if (key.find('\0') != std::string_view::npos) {
    throw std::runtime_error("cannot save " + Quoted(key) + " to stored settings " + impl_->path +
                             ": the key contains a NUL character");
  }
  Cache& values = impl_->values;
  auto it = values.find(key);
  if (it == values.end()) {
    it = values.emplace(std::string(key), Entry{}).first;
  } else if (it->second.present && it->second.value == value) {
    impl_->Store(false);  // nothing new, but a good moment to retry what is waiting
    return;
  }
  impl_->Mark(it, value, true);
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  if (key.find('\0') != std::string_view::npos) return;  // never stored, see SetInt
  auto it = impl_->values.find(key);
  if (it == impl_->values.end() || !it->second.present) return;
  impl_->Mark(it, 0, false);
}

std::map<std::string, std::int32_t> SqlitePrefs::All() const {
  std::map<std::string, std::int32_t> all;
  for (const auto& [key, e] : impl_->values)
    if (e.present) all.emplace(key, e.value);
  return all;
}

void SqlitePrefs::BeginBatch() {
  // What waits from before is tried first, so that a frame's batch shows a store that saves again
  // to that very frame.
  if (impl_->depth == 0 && !impl_->status.saving()) impl_->Store(false);
  ++impl_->depth;
}

void SqlitePrefs::EndBatch() {
  if (impl_->depth > 0) --impl_->depth;
  impl_->Store(false);
}

void SqlitePrefs::Flush() {
  impl_->Store(true);
}

bool SqlitePrefs::saving() const {
  return impl_->status.saving();
}
const std::string& SqlitePrefs::problem() const {
  return impl_->status.problem();
}

const std::string& SqlitePrefs::path() const {
  return impl_->path;
}
bool SqlitePrefs::recoveredFromDamage() const {
  return !impl_->damagedCopy.empty() && impl_->setAside.empty();
}
std::string SqlitePrefs::damagedCopyPath() const {
  return impl_->damagedCopy;
}
const std::vector<std::string>& SqlitePrefs::setAsideRows() const {
  return impl_->setAside;
}

}  // namespace engine

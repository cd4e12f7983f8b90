#include "engine/prefs/sqlite_prefs_backend.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's commit, short enough not to stall start-up.
constexpr int kBusyTimeoutMs = 500;
constexpr const char* kInMemoryNote = "using an in-memory store, nothing will be saved this session";

// One prepared statement, reset after every use so no read transaction stays open.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  int Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }

  // Steps to the end, ignoring rows (pragmas that report). Returns the first error or SQLITE_OK.
  int Run() {
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  // Steps once and returns the first column of the first row as text ("" if none).
  int RunForText(std::string& out) {
    out.clear();
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 0));
      if (text) out.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, 0)));
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
    sqlite3_reset(stmt_);
    return rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Codes that say the file is not a usable store. Everything else (busy, locked, full, I/O,
// read-only, out of memory) says the moment is bad, not the file: such a store is never moved.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a foreign schema: "no such table/column"
      return true;
    default: return false;
  }
}

struct OpenFailure {
  std::string message;
  bool damage = false;
};

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  static std::unique_ptr<SqlitePrefsBackend> Open(const fs::path& path, PrefMap& values, OpenFailure& failure) {
    std::unique_ptr<SqlitePrefsBackend> b(new SqlitePrefsBackend(path));
    int rc = b->OpenAndCheck(values, failure);
    if (rc != SQLITE_OK) {
      if (failure.message.empty()) failure.message = b->ErrorText(rc);
      failure.damage = failure.damage || IsDamage(rc);
      return nullptr;
    }
    return b;
  }

  // close_v2 waits for the statements (members, finalized after this body) and then closes,
  // checkpointing the WAL into the database.
  ~SqlitePrefsBackend() override { sqlite3_close_v2(db_); }

  std::string_view Name() const override { return "sqlite"; }

  bool Load(PrefMap& out) override {
    out.clear();
    sqlite3_stmt* s = select_.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string key(keyText ? keyText : "", keyText ? static_cast<std::size_t>(sqlite3_column_bytes(s, 0)) : 0);
      const auto type = sqlite3_column_int64(s, 1);
      // The storage class is read before any accessor could convert the value.
      const int storage = sqlite3_column_type(s, 2);
      const std::int64_t number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : -1;
      if (type == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER && number >= INT32_MIN &&
          number <= INT32_MAX) {
        out.insert_or_assign(std::move(key), PrefValue(static_cast<std::int32_t>(number)));
      } else if (type == static_cast<int>(PrefType::Float) && storage == SQLITE_INTEGER && number >= 0 &&
                 number <= UINT32_MAX) {
        out.insert_or_assign(std::move(key), PrefValue(BitCast<float>(static_cast<std::uint32_t>(number))));
      } else if (type == static_cast<int>(PrefType::String) && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
        const void* data = sqlite3_column_blob(s, 2);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
        out.insert_or_assign(std::move(key),
                             PrefValue(std::string(data ? static_cast<const char*>(data) : "", data ? size : 0)));
      } else {
        Log::Warning("Prefs: skipping key '" + key + "' in " + path_.string() + ": stored type " +
                     std::to_string(type) + " does not match its value");
      }
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      loadError_ = rc;
      return false;
    }
    return true;
  }

  bool Commit(const PrefsBatch& batch, Durability durability) override {
    const bool full = durability == Durability::Full;
    if (batch.Empty()) {
      // Earlier Normal commits sit in the WAL unsynced; a checkpoint syncs it and the database.
      return !full || Report(checkpoint_.Run(), "sync");
    }
    if (full && syncFull_.Run() != SQLITE_OK) return Report(sqlite3_errcode(db_), "commit");
    int rc = begin_.Run();
    if (rc == SQLITE_OK && batch.clearAll) rc = deleteAll_.Run();
    for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
      rc = it->second ? Upsert(it->first, *it->second) : Delete(it->first);
    }
    if (rc == SQLITE_OK) rc = commit_.Run();
    std::string error = rc == SQLITE_OK ? std::string() : ErrorText(rc);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) rollback_.Run();
    if (full) syncNormal_.Run();
    return Report(rc, "commit", error);
  }

 private:
  explicit SqlitePrefsBackend(fs::path path) : path_(std::move(path)) {}

  int OpenAndCheck(PrefMap& values, OpenFailure& failure) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is known to be good, closing must not checkpoint a WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::string verdict;
    if ((rc = Exec("PRAGMA integrity_check(1)", &verdict)) != SQLITE_OK) return rc;
    if (verdict != "ok") {
      // One log line: SQLite reports the problems on several.
      for (std::size_t at; (at = verdict.find('\n')) != std::string::npos;) verdict.replace(at, 1, " ");
      failure.message = "integrity check: " + verdict;
      failure.damage = true;
      return SQLITE_CORRUPT;
    }
    std::string mode;
    if ((rc = Exec("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return rc;
    if (mode != "wal") {
      Log::Warning("Prefs: " + path_.string() + " stays in journal mode '" + mode + "' (WAL unavailable)");
    }
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
    // Floats are stored as their bit pattern (REAL would lose NaN and the sign of zero);
    // strings as BLOB so any bytes come back as written.
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS prefs ("
                   "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID")) != SQLITE_OK) {
      return rc;
    }
    const std::pair<Statement*, const char*> statements[] = {
        {&select_, "SELECT key, type, value FROM prefs"},
        {&upsert_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&syncFull_, "PRAGMA synchronous=FULL"},
        {&syncNormal_, "PRAGMA synchronous=NORMAL"},
        {&checkpoint_, "PRAGMA wal_checkpoint(PASSIVE)"},
    };
    for (const auto& [stmt, sql] : statements) {
      if ((rc = stmt->Prepare(db_, sql)) != SQLITE_OK) return rc;
    }
    if (!Load(values)) return loadError_;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
  }

  // Fixed statements only: nothing from the game is ever part of the SQL text.
  int Exec(const char* sql, std::string* firstColumn = nullptr) {
    Statement s;
    int rc = s.Prepare(db_, sql);
    if (rc != SQLITE_OK) return rc;
    std::string ignored;
    return s.RunForText(firstColumn ? *firstColumn : ignored);
  }

  int Upsert(const std::string& key, const PrefValue& value) {
    sqlite3_stmt* s = upsert_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(TypeOf(value)));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int64(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_int64(s, 3, BitCast<std::uint32_t>(*f));
    } else {
      const auto& str = std::get<std::string>(value);
      // data() is never null, so an empty string binds as an empty blob rather than NULL.
      sqlite3_bind_blob64(s, 3, str.data(), str.size(), SQLITE_STATIC);
    }
    return upsert_.Run();
  }

  int Delete(const std::string& key) {
    sqlite3_bind_text(delete_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return delete_.Run();
  }

  std::string ErrorText(int rc) const {
    std::string text = sqlite3_errstr(rc);
    if (db_ && sqlite3_errcode(db_) == rc) {
      const char* msg = sqlite3_errmsg(db_);
      if (msg && text != msg) text = msg;
    }
    return text;
  }

  // Logs the first failure of a streak and the recovery, not every retry.
  bool Report(int rc, const char* what, std::string error = {}) {
    if (rc == SQLITE_OK) {
      if (failing_) Log::Info("Prefs: " + path_.string() + " accepts commits again");
      failing_ = false;
      return true;
    }
    if (!failing_) {
      if (error.empty()) error = ErrorText(rc);
      Log::Error(std::string("Prefs: ") + what + " to " + path_.string() + " failed (" + error +
                 "); the values stay in memory and the commit is retried");
    }
    failing_ = true;
    return false;
  }

  fs::path path_;
  sqlite3* db_ = nullptr;
  Statement select_, upsert_, delete_, deleteAll_, begin_, commit_, rollback_, syncFull_, syncNormal_, checkpoint_;
  int loadError_ = SQLITE_OK;
  bool failing_ = false;
};

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames the store and its -wal/-shm to save.db.broken-YYYYMMDD-HHMMSS[-N]{,-wal,-shm}.
// Returns the new name of the main file, or an empty path (and why) when a rename failed.
fs::path MoveAside(const fs::path& db, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = db.string() + ".broken-" + stamp;
  fs::path target = base;
  for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm")); ++n) {
    target = base + "-" + std::to_string(n);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path from = WithSuffix(db, suffix);
    if (!Exists(from)) continue;
    std::error_code ec;
    fs::rename(from, WithSuffix(target, suffix), ec);
    if (ec) {
      error = "renaming " + from.string() + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace

PrefsStoreOpening OpenSqlitePrefsStore(const fs::path& dir) {
  PrefsStoreOpening result;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    Log::Error("Prefs: cannot create the data directory " + dir.string() + " (" + ec.message() + "); " + kInMemoryNote);
    return result;
  }
  const fs::path path = dir / kPrefsStoreFileName;
  const std::string where = path.string();

  // A -wal without its database would be replayed into the new file: keep it, but out of the way.
  if (!Exists(path) && (Exists(WithSuffix(path, "-wal")) || Exists(WithSuffix(path, "-shm")))) {
    std::string error;
    const fs::path moved = MoveAside(path, error);
    if (moved.empty()) {
      Log::Error("Prefs: found a -wal/-shm of " + where + " without the store and could not move it aside (" + error +
                 "); " + kInMemoryNote);
      return result;
    }
    Log::Warning("Prefs: found a -wal/-shm of " + where + " without the store; moved it aside to " + moved.string() +
                 "-wal");
  }

  const bool existed = Exists(path);
  OpenFailure failure;
  if (auto backend = SqlitePrefsBackend::Open(path, result.values, failure)) {
    result.backend = std::move(backend);
    result.status = PrefsStatus::Opened;
    return result;
  }
  if (!failure.damage || !existed) {
    Log::Error("Prefs: cannot open the save store " + where + " (" + failure.message + "); " + kInMemoryNote);
    result.values.clear();
    return result;
  }

  std::string error;
  const fs::path moved = MoveAside(path, error);
  if (moved.empty()) {
    Log::Error("Prefs: save store " + where + " is damaged (" + failure.message + ") and could not be moved aside (" +
               error + "); left it untouched, " + kInMemoryNote);
    result.values.clear();
    return result;
  }
  OpenFailure fresh;
  result.values.clear();
  if (auto backend = SqlitePrefsBackend::Open(path, result.values, fresh)) {
    Log::Error("Prefs: save store " + where + " was damaged (" + failure.message + "); moved it aside to " +
               moved.string() + " and started a fresh one");
    result.backend = std::move(backend);
    result.status = PrefsStatus::Recovered;
    return result;
  }
  Log::Error("Prefs: save store " + where + " was damaged (" + failure.message + ") and moved aside to " +
             moved.string() + ", but a fresh one could not be created (" + fresh.message + "); " + kInMemoryNote);
  result.values.clear();
  return result;
}

}  // namespace engine

#include "engine/prefs/sqlite_prefs_backend.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs_check.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's commit, short enough not to stall start-up.
constexpr int kBusyTimeoutMs = 500;
constexpr const char* kInMemoryNote =
    "using an in-memory store, nothing will be saved this session unless the store opens later (it is tried again "
    "every few seconds)";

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

// What a store held when it was damaged: every row that still read and passed its sum.
struct Salvage {
  PrefMap values;
  std::int64_t lost = 0;    // rows known to be missing or changed
  std::int64_t mended = 0;  // rows put back as written from their sum
};

struct OpenFailure {
  std::string message;
  bool damage = false;
  const char* cause = "open";  // open | integrity | checksum
  Salvage salvage;
};

// A row as read, before it is trusted.
struct RawRow {
  std::string key;
  std::optional<PrefValue> value;  // nullopt: the stored type does not match the value
  std::optional<std::int64_t> sum;
};

RawRow ReadRow(sqlite3_stmt* s) {
  RawRow row;
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  row.key.assign(keyText ? keyText : "", keyText ? static_cast<std::size_t>(sqlite3_column_bytes(s, 0)) : 0);
  const auto type = sqlite3_column_int64(s, 1);
  // The storage class is read before any accessor could convert the value.
  const int storage = sqlite3_column_type(s, 2);
  const std::int64_t number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : -1;
  if (type == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER && number >= INT32_MIN &&
      number <= INT32_MAX) {
    row.value = PrefValue(static_cast<std::int32_t>(number));
  } else if (type == static_cast<int>(PrefType::Float) && storage == SQLITE_INTEGER && number >= 0 &&
             number <= UINT32_MAX) {
    row.value = PrefValue(BitCast<float>(static_cast<std::uint32_t>(number)));
  } else if (type == static_cast<int>(PrefType::String) && (storage == SQLITE_BLOB || storage == SQLITE_TEXT)) {
    const void* data = sqlite3_column_blob(s, 2);
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
    row.value = PrefValue(std::string(data ? static_cast<const char*>(data) : "", data ? size : 0));
  }
  if (sqlite3_column_count(s) > 3 && sqlite3_column_type(s, 3) == SQLITE_INTEGER) row.sum = sqlite3_column_int64(s, 3);
  return row;
}

// A row whose sum does not match may differ from what was written by one flipped bit in its key
// or value (the commonest damage of a disk or card): try each, and keep the one that matches.
std::optional<std::pair<std::string, PrefValue>> MendOneBit(const RawRow& row) {
  const auto want = static_cast<std::uint64_t>(*row.sum);
  std::string key = row.key;
  for (std::size_t i = 0; i < key.size() * 8; ++i) {
    key[i / 8] = static_cast<char>(key[i / 8] ^ (1 << (i % 8)));
    if (PrefRowSum(key, *row.value) == want) return std::make_pair(key, *row.value);
    key[i / 8] = static_cast<char>(key[i / 8] ^ (1 << (i % 8)));
  }
  PrefValue v = *row.value;
  if (auto* n = std::get_if<std::int32_t>(&v)) {
    for (int b = 0; b < 32; ++b) {
      const auto flipped = static_cast<std::int32_t>(static_cast<std::uint32_t>(*n) ^ (1u << b));
      if (PrefRowSum(row.key, PrefValue(flipped)) == want) return std::make_pair(row.key, PrefValue(flipped));
    }
  } else if (auto* f = std::get_if<float>(&v)) {
    for (int b = 0; b < 32; ++b) {
      const float flipped = BitCast<float>(BitCast<std::uint32_t>(*f) ^ (1u << b));
      if (PrefRowSum(row.key, PrefValue(flipped)) == want) return std::make_pair(row.key, PrefValue(flipped));
    }
  } else if (auto* str = std::get_if<std::string>(&v); str && str->size() <= 4096) {
    for (std::size_t i = 0; i < str->size() * 8; ++i) {
      (*str)[i / 8] = static_cast<char>((*str)[i / 8] ^ (1 << (i % 8)));
      if (PrefRowSum(row.key, v) == want) return std::make_pair(row.key, v);
      (*str)[i / 8] = static_cast<char>((*str)[i / 8] ^ (1 << (i % 8)));
    }
  }
  return std::nullopt;
}

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  static std::unique_ptr<SqlitePrefsBackend> Open(const fs::path& path, PrefMap& values, OpenFailure& failure) {
    std::unique_ptr<SqlitePrefsBackend> b(new SqlitePrefsBackend(path));
    int rc = b->OpenAndCheck(values, failure);
    if (rc != SQLITE_OK) {
      if (failure.message.empty()) failure.message = b->ErrorText(rc);
      failure.damage = failure.damage || IsDamage(rc);
      // Whatever still reads is worth keeping, but only from a store that is really damaged.
      if (failure.damage && failure.salvage.values.empty()) b->SalvageRows(failure.salvage);
      return nullptr;
    }
    return b;
  }

  // close_v2 waits for the statements (members, finalized after this body) and then closes,
  // checkpointing the WAL into the database.
  ~SqlitePrefsBackend() override { sqlite3_close_v2(db_); }

  std::string_view Name() const override { return "sqlite"; }

  // The seal the store carried when it was opened (nullopt for a store from before the checks).
  const std::optional<PrefsSeal>& OpenedSeal() const { return openedSeal_; }
  const PrefsSeal& Seal() const { return seal_; }
  const fs::path& Path() const { return path_; }

  bool Load(PrefMap& out) override {
    out = loaded_;
    return true;
  }

  bool Commit(const PrefsBatch& batch, Durability durability) override {
    const bool full = durability == Durability::Full;
    if (batch.Empty()) {
      // Earlier Normal commits sit in the WAL unsynced; a checkpoint syncs it and the database.
      if (!full) return true;
      if (!Report(checkpoint_.Run(), "sync")) return false;
      StoreStamp(true);
      return true;
    }
    if (full && syncFull_.Run() != SQLITE_OK) return Report(sqlite3_errcode(db_), "commit");
    // The seal of the rows after this batch, counted from the kept sums without copying them:
    // they change only once the transaction is in.
    PrefsSeal seal = seal_;
    seal.rows = 0;
    seal.digest = 0;
    if (!batch.clearAll) {
      seal.rows = static_cast<std::int64_t>(sums_.size());
      for (const auto& [key, sum] : sums_) seal.digest += sum;
    }
    int rc = begin_.Run();
    if (rc == SQLITE_OK && batch.clearAll) rc = deleteAll_.Run();
    for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
      if (!batch.clearAll)
        if (auto old = sums_.find(it->first); old != sums_.end()) {
          seal.digest -= old->second;
          seal.rows -= 1;
        }
      if (it->second) {
        const std::uint64_t sum = PrefRowSum(it->first, *it->second);
        seal.digest += sum;
        seal.rows += 1;
        rc = Upsert(it->first, *it->second, sum);
      } else {
        rc = Delete(it->first);
      }
    }
    seal.generation += 1;
    if (rc == SQLITE_OK) rc = WriteSeal(seal);
    if (rc == SQLITE_OK) rc = commit_.Run();
    std::string error = rc == SQLITE_OK ? std::string() : ErrorText(rc);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) rollback_.Run();
    if (full) syncNormal_.Run();
    if (rc == SQLITE_OK) {
      if (batch.clearAll) sums_.clear();
      for (const auto& [key, value] : batch.changes) {
        if (!value) {
          if (auto old = sums_.find(key); old != sums_.end()) sums_.erase(old);
        } else if (auto old = sums_.find(key); old != sums_.end()) {
          old->second = PrefRowSum(key, *value);
        } else {
          sums_.emplace(key, PrefRowSum(key, *value));
        }
      }
      seal_ = seal;
      StoreStamp(full);
    }
    return Report(rc, "commit", error);
  }

  // Writes the stamp for what the store holds now (after a repair, or for a store that had none).
  void StoreStamp(bool durable) {
    if (WriteStamp(stampFiles_, seal_, durable)) {
      stampFailing_ = false;
    } else if (!stampFailing_) {
      stampFailing_ = true;
      Log::Warning("Prefs: cannot write " + StampPath(path_).string() +
                   "; a lost write-ahead log would go unnoticed at the next start");
    }
  }

 private:
  explicit SqlitePrefsBackend(fs::path path) : path_(std::move(path)), stampFiles_(StampFilesOf(path_)) {}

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
      failure.cause = "integrity";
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
                   "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID")) !=
        SQLITE_OK) {
      return rc;
    }
    // A store from before the row sums gains the column; its rows are sealed below.
    if (!HasColumn("prefs", "sum") && (rc = Exec("ALTER TABLE prefs ADD COLUMN sum INTEGER")) != SQLITE_OK) return rc;
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS prefs_seal ("
                   "name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")) != SQLITE_OK) {
      return rc;
    }
    const std::pair<Statement*, const char*> statements[] = {
        {&select_, "SELECT key, type, value, sum FROM prefs"},
        {&upsert_, "INSERT OR REPLACE INTO prefs (key, type, value, sum) VALUES (?1, ?2, ?3, ?4)"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
        {&selectSeal_, "SELECT name, value FROM prefs_seal"},
        {&upsertSeal_, "INSERT OR REPLACE INTO prefs_seal (name, value) VALUES (?1, ?2)"},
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
    if ((rc = ReadSeal()) != SQLITE_OK) return rc;
    if ((rc = LoadChecked(failure)) != SQLITE_OK) return rc;
    if (!openedSeal_) {
      // Rows written before the checks existed are trusted once, and sealed now.
      PrefsBatch all;
      for (const auto& [key, value] : loaded_) all.changes.emplace(key, value);
      sums_.clear();
      if (!all.changes.empty() && !Commit(all, Durability::Normal)) return sqlite3_errcode(db_);
    }
    values = loaded_;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
  }

  bool HasColumn(const char* table, const char* column) {
    Statement s;
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    if (s.Prepare(db_, sql.c_str()) != SQLITE_OK) return false;
    bool found = false;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
      if (name && std::strcmp(name, column) == 0) found = true;
    }
    sqlite3_reset(s.get());
    return found;
  }

  int ReadSeal() {
    sqlite3_stmt* s = selectSeal_.get();
    PrefsSeal seal;
    int found = 0, rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const std::int64_t v = sqlite3_column_int64(s, 1);
      const std::string n = name ? name : "";
      if (n == "generation") seal.generation = v, found |= 1;
      if (n == "rows") seal.rows = v, found |= 2;
      if (n == "digest") seal.digest = static_cast<std::uint64_t>(v), found |= 4;
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return rc;
    if (found == 7) openedSeal_ = seal;
    // A seal with some of its rows missing is a seal that lost rows: nothing matches it.
    if (found != 0 && found != 7) openedSeal_ = PrefsSeal{-1, -1, 0};
    seal_ = openedSeal_.value_or(PrefsSeal{});
    return SQLITE_OK;
  }

  int WriteSeal(const PrefsSeal& seal) {
    const std::pair<const char*, std::int64_t> rows[] = {
        {"generation", seal.generation}, {"rows", seal.rows}, {"digest", static_cast<std::int64_t>(seal.digest)}};
    for (const auto& [name, value] : rows) {
      sqlite3_bind_text(upsertSeal_.get(), 1, name, -1, SQLITE_STATIC);
      sqlite3_bind_int64(upsertSeal_.get(), 2, value);
      if (int rc = upsertSeal_.Run(); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Reads every row and checks each against its sum and all of them against the seal. A store
  // that fails is damage of cause "checksum", with the rows that passed as its salvage.
  int LoadChecked(OpenFailure& failure) {
    loaded_.clear();
    sums_.clear();
    sqlite3_stmt* s = select_.get();
    std::vector<RawRow> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows.push_back(ReadRow(s));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return rc;
    Salvage checked = Check(std::move(rows), openedSeal_);
    if (!openedSeal_ || (checked.lost == 0 && checked.mended == 0 && Matches(checked.values, *openedSeal_))) {
      loaded_ = std::move(checked.values);
      for (const auto& [key, value] : loaded_) sums_.emplace(key, PrefRowSum(key, value));
      return SQLITE_OK;
    }
    failure.damage = true;
    failure.cause = "checksum";
    const std::int64_t kept = static_cast<std::int64_t>(checked.values.size());
    checked.lost = std::max(checked.lost, openedSeal_->rows - kept);
    failure.message = checked.lost > 0     ? std::to_string(checked.lost) + " saved value(s) changed or missing"
                      : checked.mended > 0 ? std::to_string(checked.mended) + " saved value(s) changed by one bit"
                                           : "the saved values do not match their checksum";
    failure.salvage = std::move(checked);
    return SQLITE_CORRUPT;
  }

  static bool Matches(const PrefMap& values, const PrefsSeal& seal) {
    std::uint64_t digest = 0;
    for (const auto& [key, value] : values) digest += PrefRowSum(key, value);
    return digest == seal.digest && static_cast<std::int64_t>(values.size()) == seal.rows;
  }

  // Keeps the rows that pass their sum (or were mended by one bit); a store from before the
  // sums (no seal) keeps every row that reads.
  Salvage Check(std::vector<RawRow> rows, const std::optional<PrefsSeal>& seal) const {
    Salvage out;
    for (RawRow& row : rows) {
      if (!row.value) {
        Log::Warning("Prefs: skipping key '" + row.key + "' in " + path_.string() +
                     ": its stored type does not match its value");
        ++out.lost;
        continue;
      }
      if (!row.sum) {
        if (seal) {
          ++out.lost;
        } else {
          out.values.insert_or_assign(std::move(row.key), std::move(*row.value));
        }
        continue;
      }
      if (PrefRowSum(row.key, *row.value) == static_cast<std::uint64_t>(*row.sum)) {
        out.values.insert_or_assign(std::move(row.key), std::move(*row.value));
      } else if (auto mended = MendOneBit(row); mended && !out.values.contains(mended->first)) {
        out.values.insert_or_assign(std::move(mended->first), std::move(mended->second));
        ++out.mended;
      } else {
        ++out.lost;
      }
    }
    return out;
  }

  // Reads what it can from a damaged store: forwards until the first unreadable page, then
  // backwards from the other end, so rows on either side of the damage are kept.
  void SalvageRows(Salvage& out) {
    std::vector<RawRow> rows;
    const bool withSum = HasColumn("prefs", "sum");
    const std::string columns = withSum ? "key, type, value, sum" : "key, type, value";
    bool complete = false;
    for (const char* order : {"ASC", "DESC"}) {
      Statement s;
      const std::string sql = "SELECT " + columns + " FROM prefs ORDER BY key " + order;
      if (s.Prepare(db_, sql.c_str()) != SQLITE_OK) break;
      int rc;
      while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) rows.push_back(ReadRow(s.get()));
      sqlite3_reset(s.get());
      if (rc == SQLITE_DONE) {
        complete = true;
        break;
      }
    }
    (void)complete;
    std::optional<PrefsSeal> seal;
    if (Statement s; s.Prepare(db_, "SELECT name, value FROM prefs_seal WHERE name = 'rows'") == SQLITE_OK &&
                     sqlite3_step(s.get()) == SQLITE_ROW) {
      seal = PrefsSeal{0, sqlite3_column_int64(s.get(), 1), 0};
    }
    // Both passes may read the same row: keep it once.
    std::sort(rows.begin(), rows.end(), [](const RawRow& a, const RawRow& b) { return a.key < b.key; });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const RawRow& a, const RawRow& b) { return a.key == b.key; }),
               rows.end());
    // Without a readable seal a row with no sum is taken as written before the sums existed.
    const bool sealed = withSum && std::any_of(rows.begin(), rows.end(), [](const RawRow& r) { return r.sum; });
    out = Check(std::move(rows), sealed ? std::optional<PrefsSeal>(PrefsSeal{}) : std::nullopt);
    if (seal) out.lost = std::max(out.lost, seal->rows - static_cast<std::int64_t>(out.values.size()));
  }

  // Fixed statements only: nothing from the game is ever part of the SQL text.
  int Exec(const char* sql, std::string* firstColumn = nullptr) {
    Statement s;
    int rc = s.Prepare(db_, sql);
    if (rc != SQLITE_OK) return rc;
    std::string ignored;
    return s.RunForText(firstColumn ? *firstColumn : ignored);
  }

  int Upsert(const std::string& key, const PrefValue& value, std::uint64_t sum) {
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
    sqlite3_bind_int64(s, 4, static_cast<std::int64_t>(sum));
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
      Trace::Emit("save_failed", {{"error", error}});
    }
    failing_ = true;
    return false;
  }

  fs::path path_;
  StampFiles stampFiles_;  // named once: every commit rewrites the stamp
  sqlite3* db_ = nullptr;
  Statement select_, upsert_, delete_, deleteAll_, selectSeal_, upsertSeal_, begin_, commit_, rollback_, syncFull_,
      syncNormal_, checkpoint_;
  PrefMap loaded_;
  std::map<std::string, std::uint64_t, std::less<>> sums_;  // every stored row's sum
  std::optional<PrefsSeal> openedSeal_;
  PrefsSeal seal_;
  bool failing_ = false;
  bool stampFailing_ = false;
};

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames the store and its -wal/-shm to save.db.broken-YYYYMMDD-HHMMSS[-N]{,-wal,-shm}.
// Returns the new name of the main file, or an empty path (and why) when a rename failed.
fs::path BrokenName(const fs::path& db) {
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
  return target;
}

fs::path MoveAside(const fs::path& db, std::string& error) {
  const fs::path target = BrokenName(db);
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

namespace {

std::string Plural(std::int64_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

void TraceRepair(const char* cause, std::int64_t kept, std::int64_t lost) {
  Trace::Emit("save_repair", {{"cause", cause}, {"kept", kept}, {"lost", lost}});
}

// Copies a file (the store or its -wal) byte for byte; false when it could not.
bool CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  return fs::copy_file(from, to, fs::copy_options::none, ec) && !ec;
}

// The store opened and its rows all pass, but its stamp says later commits were made: the
// write-ahead log that held them was lost or cut short. The store goes on from what it holds;
// a copy of the files as found is kept for whoever wants to look.
void ReportRolledBack(SqlitePrefsBackend& backend, const PrefsSeal& stamp, std::int64_t rows) {
  const fs::path& path = backend.Path();
  std::string error;
  const fs::path copy = BrokenName(path);
  std::string kept = "no copy could be kept";
  if (CopyFile(path, copy)) {
    kept = "a copy of the files as found is at " + copy.string();
    if (Exists(WithSuffix(path, "-wal"))) CopyFile(WithSuffix(path, "-wal"), WithSuffix(copy, "-wal"));
  }
  const std::int64_t missing = stamp.generation - backend.Seal().generation;
  Log::Error("Prefs: the last " + Plural(missing, "save") + " to " + path.string() +
             " did not survive (its write-ahead log was lost or damaged); the game goes on from the save before "
             "them, so recent progress may be missing; " + kept);
  TraceRepair("wal", rows, missing);
  backend.StoreStamp(true);
}

}  // namespace

PrefsStoreOpening OpenSqlitePrefsStore(const fs::path& dir, bool quiet) {
  PrefsStoreOpening result;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    result.problem = "cannot create the data directory " + dir.string() + " (" + ec.message() + ")";
    if (!quiet) Log::Error("Prefs: " + result.problem + "; " + kInMemoryNote);
    return result;
  }
  const fs::path path = dir / kPrefsStoreFileName;
  const std::string where = path.string();

  // A -wal without its database would be replayed into the new file: keep it, but out of the way.
  if (!Exists(path) && (Exists(WithSuffix(path, "-wal")) || Exists(WithSuffix(path, "-shm")))) {
    std::string error;
    const fs::path moved = MoveAside(path, error);
    if (moved.empty()) {
      result.problem = "found a -wal/-shm of " + where + " without the store and could not move it aside (" + error + ")";
      if (!quiet) Log::Error("Prefs: " + result.problem + "; " + kInMemoryNote);
      return result;
    }
    Log::Warning("Prefs: found a -wal/-shm of " + where + " without the store; moved it aside to " + moved.string() +
                 "-wal");
  }

  const bool existed = Exists(path);
  // A stamp belongs to the store it was written for; a new store starts without one.
  if (!existed) fs::remove(StampPath(path), ec);
  OpenFailure failure;
  if (auto backend = SqlitePrefsBackend::Open(path, result.values, failure)) {
    const auto stamp = ReadStamp(path);
    const auto& seal = backend->OpenedSeal();
    if (seal && stamp && stamp->generation > seal->generation) {
      ReportRolledBack(*backend, *stamp, static_cast<std::int64_t>(result.values.size()));
    } else if (seal && (!stamp || !(*stamp == *seal))) {
      backend->StoreStamp(false);
    }
    result.backend = std::move(backend);
    result.status = PrefsStatus::Opened;
    return result;
  }
  if (!failure.damage || !existed) {
    result.problem = "cannot open the save store " + where + " (" + failure.message + ")";
    if (!quiet) Log::Error("Prefs: " + result.problem + "; " + kInMemoryNote);
    result.values.clear();
    return result;
  }

  Salvage salvage = std::move(failure.salvage);
  const auto kept = static_cast<std::int64_t>(salvage.values.size());
  std::string error;
  const fs::path moved = MoveAside(path, error);
  if (moved.empty()) {
    result.problem = "save store " + where + " is damaged (" + failure.message + ") and could not be moved aside (" +
                     error + "); left it untouched";
    Log::Error("Prefs: " + result.problem + ", " + kInMemoryNote);
    result.values.clear();
    return result;
  }
  fs::remove(StampPath(path), ec);
  OpenFailure fresh;
  result.values.clear();
  if (auto backend = SqlitePrefsBackend::Open(path, result.values, fresh)) {
    PrefsBatch batch;
    for (const auto& [key, value] : salvage.values) batch.changes.emplace(key, value);
    if (!batch.Empty() && backend->Commit(batch, Durability::Full)) result.values = std::move(salvage.values);
    const auto restored = static_cast<std::int64_t>(result.values.size());
    const std::int64_t lost = salvage.lost + (kept - restored);
    std::string what = restored == 0 ? "nothing in it could be read, so progress starts over"
                                     : "progress was restored from the " + Plural(restored, "value") +
                                           " that still read correctly" +
                                           (lost > 0 ? " (" + std::to_string(lost) + " could not be)" : "");
    Log::Error("Prefs: save store " + where + " was damaged (" + failure.message + "); moved it aside to " +
               moved.string() + " and started a fresh one; " + what);
    TraceRepair(failure.cause, restored, lost);
    result.backend = std::move(backend);
    result.status = PrefsStatus::Recovered;
    result.restored = restored;
    return result;
  }
  result.problem = "save store " + where + " was damaged (" + failure.message + ") and moved aside to " +
                   moved.string() + ", but a fresh one could not be created (" + fresh.message + ")";
  Log::Error("Prefs: " + result.problem + "; " + kInMemoryNote);
  TraceRepair(failure.cause, 0, kept + salvage.lost);
  result.values.clear();
  return result;
}

}  // namespace engine

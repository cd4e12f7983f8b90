/*
 * Gives tests that work on stored data a private place on disk and ways to observe what happens
 * there. TempDir owns a directory for its own lifetime, ReadFile and WriteFile move whole files as
 * raw bytes, and RawDb opens its own SQLite connection to a database file that must already exist.
 * LogSpy collects messages through a log subscription held as a member. Objects that keep files
 * open in the directory should be declared after the TempDir, so that they are destroyed before it
 * is removed.
 */
#pragma once
// Fixtures for the Prefs tests: a scratch data directory, a log spy, and a raw look at save.db.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bulkrun-prefs-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the real name afterwards. If
    // it fails, path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Names in the directory that start with prefix, sorted.
  std::vector<std::string> Files(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 can match only at the start, so this is a prefix test; an empty
      // prefix keeps every name.
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

struct LogLine {
  LogType type;
  std::string message;
};

// Records every log line while alive.
class LogSpy {
 public:
  LogSpy()
      : sub_(Log::OnMessage.Subscribe([this](const std::string& m, const std::string&, LogType t) {
          lines_.push_back({t, m});
        })) {}
  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Of(LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (l.type == type) out.push_back(l.message);
    }
    return out;
  }

 private:
  std::vector<LogLine> lines_;
  // Declared after lines_, so it is initialised last and destroyed first; the callback writes into
  // lines_ through this.
  Subscription sub_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection to a store, as another process would see it.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and it must still be closed.
      // Nulling it makes ok() false and the destructor's close a no-op.
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  bool ok() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }

  // First column of the first row as text; "<error: ...>" on failure.
  std::string Text(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return "<error: prepare>";
    std::string out;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // The text belongs to the statement, so it is copied before finalize. A NULL column and an
      // empty result both come back as "".
      out = t ? t : "";
    } else if (rc != SQLITE_DONE) {
      out = std::string("<error: ") + sqlite3_errmsg(db_) + ">";
    }
    sqlite3_finalize(s);
    return out;
  }
  bool Exec(const char* sql) const { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace engine::test

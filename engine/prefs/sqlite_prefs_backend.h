#pragma once
// The on-disk store: one SQLite file in WAL mode, checked when opened, set aside when damaged.
#include <filesystem>
#include <memory>

#include "engine/prefs/prefs_backend.h"

namespace engine {

inline constexpr const char* kPrefsStoreFileName = "save.db";

struct PrefsStoreOpening {
  std::unique_ptr<PrefsBackend> backend;  // null when status is Memory
  PrefMap values;                         // what the store held
  PrefsStatus status = PrefsStatus::Memory;
};

// Opens (or creates) dir/save.db, creating dir if needed. A damaged store is renamed
// save.db.broken-YYYYMMDD-HHMMSS (with its -wal and -shm) and replaced by a fresh one; a store
// that is only unavailable (locked by another process, disk full, I/O error) is left untouched.
// Every outcome other than a clean open is logged in one line.
PrefsStoreOpening OpenSqlitePrefsStore(const std::filesystem::path& dir);

}  // namespace engine

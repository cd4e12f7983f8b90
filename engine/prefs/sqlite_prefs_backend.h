#pragma once
// The on-disk store: one SQLite file in WAL mode, checked when opened, set aside when damaged.
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/prefs/prefs_backend.h"

namespace engine {

inline constexpr const char* kPrefsStoreFileName = "save.db";

struct PrefsStoreOpening {
  std::unique_ptr<PrefsBackend> backend;  // null when status is Memory
  PrefMap values;                         // what the store held
  PrefsStatus status = PrefsStatus::Memory;
  std::string problem;       // why the store is not in use, when status is Memory
  std::int64_t restored = 0; // values kept from a damaged store, when status is Recovered
};

// Opens (or creates) dir/save.db, creating dir if needed. A damaged store is renamed
// save.db.broken-YYYYMMDD-HHMMSS (with its -wal and -shm) and replaced by a fresh one; a store
// that is only unavailable (locked by another process, disk full, I/O error) is left untouched.
// Every row of the damaged store that still reads and passes its sum is copied into the fresh one.
// Every outcome other than a clean open is logged in one line, and a repair traced as
// save_repair; quiet leaves unavailable stores unlogged (the retries while the game runs).
PrefsStoreOpening OpenSqlitePrefsStore(const std::filesystem::path& dir, bool quiet = false);

}  // namespace engine

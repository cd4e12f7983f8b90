#pragma once
// The platform key-value store: text keys to an int, a float or a string, kept across runs.
//
// Every value lives in memory, with its type; a write is seen by every later read at once.
// Disk is reached only by commits: Save() commits durably (survives power loss once it returns),
// CommitNow() commits at once without the sync (survives a killed process),
// Tick() commits unsaved writes at least every kCommitInterval seconds of real time and
// Shutdown() commits what is left. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/prefs/prefs_backend.h"

namespace engine {

class Prefs {
 public:
  static constexpr float kCommitInterval = 2.0f;  // real seconds an unsaved write may wait

  // Opens dir/save.db (see OpenSqlitePrefsStore for damaged and unavailable stores). A store
  // already open is shut down first. Returns how it went; Memory means nothing persists for now:
  // Tick tries the store again every few seconds and, once it opens empty, saves the session's
  // values into it (a store that opens holding values is left as it is).
  static PrefsStatus Open(const std::filesystem::path& dir);
  // A fresh, empty in-memory store (tests).
  static void UseMemory();
  // Any backend; its stored values are loaded now. A backend that fails to load is replaced by memory.
  static void UseBackend(std::unique_ptr<PrefsBackend> backend);

  // A key that is missing, or stored with another type, gives def.
  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.f);
  static std::string GetString(std::string_view key, std::string_view def = "");

  // A write replaces the key's value and type. Writing the value already stored does nothing.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);  // any bytes

  // Every value as it is now, and every value replaced by such a copy (a saved state played
  // again: the bot's repeated attempts). The replacement is committed like any write.
  static PrefMap Values();
  static void ReplaceAll(const PrefMap& values);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Commits every unsaved change with a full sync. True when all of it is on disk.
  static bool Save();
  // Commits every unsaved change now without waiting for storage: the values survive the process
  // being killed, and a later Save (going to the background, quitting) makes them durable against
  // power loss. For writes made during play, where a full sync would stall the frame by
  // milliseconds. True when the store took all of it.
  static bool CommitNow();
  // Once a frame from the frame loop: commits unsaved changes once they are kCommitInterval old.
  static void Tick(float realSeconds);
  // On quit: commits what is left and closes the store. Later use runs on memory, with a warning.
  static void Shutdown();

  static bool HasUnsavedChanges();
  // After each commit the backend took: a platform whose files reach storage only when told (the
  // web's IndexedDB) flushes here.
  static inline Event<Durability> OnCommitted;
  // At the start of Save() and Shutdown(): whoever keeps values back from the store (counters
  // that rise many times a second) writes them now, so the commit takes them.
  static inline Event<> OnBeforeSave;
  // A short line for the player about the last Open (a repaired save, or one that cannot be
  // written), once: the second call gives "". Empty when all went well.
  static std::string TakeNotice();
  static std::string_view BackendName();
};

// $XDG_DATA_HOME/bulkrun when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/bulkrun
// (the user database's home when HOME is unset). Created if missing; a failure is logged and the
// path returned all the same, so Prefs::Open reports it.
std::filesystem::path DefaultDataDir();

}  // namespace engine

/*
 * Keeps all preferences in memory and writes changes to a store in batches. Reads come from one
 * map; writes update that map and record the change in an unsaved batch, which Tick, CommitNow and
 * Save hand to the backend with different durability. Switching stores goes through CloseCurrent,
 * which flushes the old one, and then Install, which resets everything for the new one. When the
 * store cannot be opened the game runs on a memory backend and Tick tries again from time to time.
 * The state is a single static without a lock, so callers must stay on one thread.
 */
#include "engine/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/memory_prefs_backend.h"
#include "engine/prefs/sqlite_prefs_backend.h"

namespace engine {
namespace {

// values is what the game sees, unsaved changes included; unsaved is what the backend has yet to
// receive. Code that alters one must alter the other to match.
struct State {
  std::unique_ptr<PrefsBackend> backend;
  PrefMap values;
  PrefsBatch unsaved;
  double unsavedAge = 0.0;       // real seconds since the oldest unsaved change was first ticked
  bool unsyncedCommits = false;  // Normal commits that a Save must still make durable
  bool warnedNoStore = false;
  std::string notice;  // for the player, once
  // A store that could not be opened is tried again while the game runs.
  std::filesystem::path retryDir;
  double retryAge = 0.0;
};

constexpr double kRetryInterval = 10.0;  // real seconds between tries of an unavailable store

State& S() {
  static State state;
  return state;
}

// Use before Open (or after Shutdown) still works, on memory, and says so once.
State& Ready() {
  State& s = S();
  if (!s.backend) {
    if (!s.warnedNoStore) {
      Log::Warning("Prefs: used without an open store (call Prefs::Open first); values will not be saved");
      s.warnedNoStore = true;
    }
    s.backend = std::make_unique<MemoryPrefsBackend>();
  }
  return s;
}

// With nothing to write it succeeds without touching the backend or raising OnCommitted. A Full
// commit still goes through with an empty batch if earlier Normal commits have yet to be made
// durable. On failure the batch is kept for the next try.
bool Commit(State& s, Durability durability) {
  if (s.unsaved.Empty() && !(durability == Durability::Full && s.unsyncedCommits)) return true;
  s.unsavedAge = 0.0;
  if (!s.backend->Commit(s.unsaved, durability)) return false;
  // Cleared before OnCommitted is raised, so a value written by a handler stays in the new batch.
  s.unsaved.Clear();
  s.unsyncedCommits = durability == Durability::Normal;
  Prefs::OnCommitted.Raise(durability);
  return true;
}

// The values came from the store itself, so nothing is marked unsaved. Retry folder and notice are
// wiped too, which is why Open sets them after this call.
void Install(State& s, std::unique_ptr<PrefsBackend> backend, PrefMap values) {
  s.backend = std::move(backend);
  s.values = std::move(values);
  s.unsaved.Clear();
  s.unsavedAge = 0.0;
  s.unsyncedCommits = false;
  s.warnedNoStore = false;
  s.retryDir.clear();
  s.retryAge = 0.0;
  s.notice.clear();
}

// The store that was unavailable at start opens now. One that holds values keeps them: this
// session began from defaults and must not write them over real progress.
void RetryStore(State& s) {
  PrefsStoreOpening opening = OpenSqlitePrefsStore(s.retryDir, true);
  if (!opening.backend) return;
  // Copied because the member is cleared on the next line while the messages below still need the
  // path.
  const std::filesystem::path dir = s.retryDir;
  s.retryDir.clear();
  if (!opening.values.empty()) {
    Log::Error("Prefs: the save store in " + dir.string() +
               " can be read again; it keeps the progress saved before, which the next start loads, and this "
               "session's changes stay unsaved");
    Trace::Emit("save_unavailable", {{"reason", "store holds earlier progress"}, {"retry", false}});
    return;
  }
  PrefsBatch all;
  // Sends the whole map, not just unsaved: commits to the memory backend have already emptied that
  // batch, yet none of it has reached this store.
  for (const auto& [key, value] : s.values) all.changes.emplace(key, value);
  if (!all.Empty() && !opening.backend->Commit(all, Durability::Full)) return;
  s.backend = std::move(opening.backend);
  s.unsaved.Clear();
  s.unsavedAge = 0.0;
  s.unsyncedCommits = false;
  Log::Info("Prefs: the save store in " + dir.string() + " opened; this session's progress is saved from now on");
  Trace::Emit("save_available", nullptr);
}

// Flushes with full durability, then drops backend, values and batch. Changes that cannot be
// written are gone afterwards, so the log gives their number.
void CloseCurrent(State& s) {
  if (!s.backend) return;
  if (!Commit(s, Durability::Full)) {
    Log::Error("Prefs: closing " + std::string(s.backend->Name()) + " store with " +
               std::to_string(s.unsaved.changes.size()) + " uncommitted change(s); they are lost");
  }
  s.backend.reset();
  s.values.clear();
  s.unsaved.Clear();
}

// Gives null both for a missing key and for a value of another type, so reading an int with
// GetFloat returns the caller's default. The pointer is good only until the map changes.
template <class T>
const T* Find(std::string_view key) {
  State& s = Ready();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
  // Values of different types are never the same, so int 1 replaced by float 1 counts as a change.
  // It also makes the std::get below valid.
  if (a.index() != b.index()) return false;
  // Bitwise for floats: NaN equals its own bits, 0 and -0 differ.
  if (const auto* fa = std::get_if<float>(&a)) {
    return BitCast<std::uint32_t>(*fa) == BitCast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

void Write(std::string_view key, PrefValue value) {
  State& s = Ready();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    // Writing the value already held leaves the batch alone, so setting a preference every frame
    // causes no commits.
    if (SameValue(it->second, value)) return;
    it->second = value;
  } else {
    it = s.values.emplace(std::string(key), value).first;
  }
  // The map took a copy above, so the value can be moved into the batch here.
  s.unsaved.Set(it->first, std::move(value));
}

}  // namespace

PrefsStatus Prefs::Open(const std::filesystem::path& dir) {
  State& s = S();
  CloseCurrent(s);
  PrefsStoreOpening opening = OpenSqlitePrefsStore(dir);
  const bool unavailable = !opening.backend;
  if (unavailable) opening.backend = std::make_unique<MemoryPrefsBackend>();
  Install(s, std::move(opening.backend), std::move(opening.values));
  if (unavailable) {
    // Set after Install, which clears it; a folder here is what makes Tick retry.
    s.retryDir = dir;
    Trace::Emit("save_unavailable", {{"reason", opening.problem}, {"retry", true}});
  }
  if (opening.status == PrefsStatus::Recovered) {
    s.notice = opening.restored > 0 ? "Your save was damaged; progress was restored from what could be read."
                                    : "Your save was damaged and could not be read; progress starts over.";
  } else if (unavailable) {
    s.notice = "Progress cannot be saved right now; the game keeps trying.";
  }
  return opening.status;
}

void Prefs::UseMemory() { UseBackend(std::make_unique<MemoryPrefsBackend>()); }

void Prefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
  State& s = S();
  CloseCurrent(s);
  PrefMap values;
  // A null backend and a failed load end the same way, on memory. Unlike Open, this path sets no
  // retry folder.
  if (!backend || !backend->Load(values)) {
    Log::Error("Prefs: the " + std::string(backend ? backend->Name() : "null") +
               " store could not be loaded; using an in-memory store, nothing will be saved this session");
    backend = std::make_unique<MemoryPrefsBackend>();
    // A failed load may have filled part of the map.
    values.clear();
  }
  Install(s, std::move(backend), std::move(values));
}

int Prefs::GetInt(std::string_view key, int def) {
  const auto* v = Find<std::int32_t>(key);
  return v ? *v : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
  const auto* v = Find<float>(key);
  return v ? *v : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  const auto* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}

void Prefs::SetInt(std::string_view key, int value) { Write(key, PrefValue(std::int32_t{value})); }
void Prefs::SetFloat(std::string_view key, float value) { Write(key, PrefValue(value)); }
void Prefs::SetString(std::string_view key, std::string_view value) { Write(key, PrefValue(std::string(value))); }

bool Prefs::HasKey(std::string_view key) {
  const State& s = Ready();
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  State& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  // An empty optional in the batch means removal. It is recorded before the erase because the key
  // is read through the iterator.
  s.unsaved.Set(it->first, std::nullopt);
  s.values.erase(it);
}

void Prefs::DeleteAll() {
  State& s = Ready();
  s.values.clear();
  // Earlier changes need not be sent, as the backend clears everything first. Values set after
  // this go into the same batch and are applied on top of the clearing.
  s.unsaved.changes.clear();
  s.unsaved.clearAll = true;
}

PrefMap Prefs::Values() { return Ready().values; }

// Leaves one batch, a clear followed by every new value, so the next commit replaces the old
// contents in one go.
void Prefs::ReplaceAll(const PrefMap& values) {
  DeleteAll();
  State& s = Ready();
  for (const auto& [key, value] : values) {
    s.values[key] = value;
    s.unsaved.changes[key] = value;
  }
}

bool Prefs::Save() {
  // Raised first, so values that handlers write now are part of this commit.
  OnBeforeSave.Raise();
  return Commit(Ready(), Durability::Full);
}

// Does not raise OnBeforeSave, and leaves the commit marked as not yet durable, so a later Save
// still has work to do even if nothing changes in between.
bool Prefs::CommitNow() { return Commit(Ready(), Durability::Normal); }

void Prefs::Tick(float realSeconds) {
  State& s = S();
  if (!s.retryDir.empty()) {
    // Bad frame times are skipped; a single NaN added to the age would stay there and stop the
    // retries.
    if (std::isfinite(realSeconds) && realSeconds > 0.f) s.retryAge += realSeconds;
    if (s.retryAge >= kRetryInterval) {
      // Reset before the try, so a store that stays shut is tried every 10 seconds rather than
      // every frame.
      s.retryAge = 0.0;
      RetryStore(s);
    }
  }
  // Uses S rather than Ready, so ticking without a store does not create one.
  if (!s.backend || s.unsaved.Empty()) {
    s.unsavedAge = 0.0;
    return;
  }
  if (std::isfinite(realSeconds) && realSeconds > 0.f) s.unsavedAge += realSeconds;
  // A failed commit waits a full interval before the retry (Commit resets the age).
  if (s.unsavedAge >= kCommitInterval) Commit(s, Durability::Normal);
}

void Prefs::Shutdown() {
  // Handlers may still write their last values here, and CloseCurrent then commits them. Without a
  // store there is nothing to flush.
  if (S().backend) OnBeforeSave.Raise();
  State& s = S();
  CloseCurrent(s);
  // A use after this point warns again.
  s.warnedNoStore = false;
}

// Hands the message over and empties it, so the player is shown it once.
std::string Prefs::TakeNotice() { return std::exchange(S().notice, std::string()); }

// Counts only changes the backend has not received; a Normal commit awaiting a Save does not show
// here.
bool Prefs::HasUnsavedChanges() {
  const State& s = S();
  return !s.unsaved.Empty();
}

std::string_view Prefs::BackendName() {
  const State& s = S();
  return s.backend ? s.backend->Name() : std::string_view("none");
}

// Tries XDG_DATA_HOME, then HOME, then the user's passwd entry, then the current folder. With HOME
// at /home/player the result is /home/player/.local/share/bulkrun. The path is returned even when
// it cannot be created, and the failure is logged.
std::filesystem::path DefaultDataDir() {
  namespace fs = std::filesystem;
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative path is to be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = fs::path(home && *home ? home : ".") / ".local" / "share";
  }
  fs::path dir = base / "bulkrun";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Error("Prefs: cannot create the data directory " + dir.string() + " (" + ec.message() + ")");
  return dir;
}

}  // namespace engine

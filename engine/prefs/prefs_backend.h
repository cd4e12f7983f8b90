#pragma once
// The storage behind Prefs. Prefs keeps every value in memory and hands the backend batches of
// changes to commit; a backend only loads once and commits.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The stored type travels with each value: a read with another type gets the caller's default.
enum class PrefType : std::uint8_t { Int = 1, Float = 2, String = 3 };

// Alternative order matches PrefType: index 0 Int, 1 Float, 2 String.
using PrefValue = std::variant<std::int32_t, float, std::string>;

inline PrefType TypeOf(const PrefValue& v) { return static_cast<PrefType>(v.index() + 1); }

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Changes since the last commit. Applied in order: the wipe (DeleteAll) first, then each change.
struct PrefsBatch {
  using Changes = std::map<std::string, std::optional<PrefValue>, std::less<>>;
  bool clearAll = false;
  Changes changes;  // nullopt: delete the key

  bool Empty() const { return !clearAll && changes.empty(); }
  // Records the key's latest change. Entries of batches already committed are reused, so the
  // same keys written again and again during play allocate nothing once they have been seen.
  void Set(std::string_view key, std::optional<PrefValue> value) {
    if (auto it = changes.find(key); it != changes.end()) {
      it->second = std::move(value);
      return;
    }
    if (spare_.empty()) {
      changes.emplace(std::string(key), std::move(value));
      return;
    }
    Changes::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key().assign(key.data(), key.size());
    node.mapped() = std::move(value);
    changes.insert(std::move(node));
  }
  // Empties the batch and keeps its entries for the next one.
  void Clear() {
    clearAll = false;
    spare_.reserve(spare_.size() + changes.size());
    while (!changes.empty()) spare_.push_back(changes.extract(changes.begin()));
  }

 private:
  std::vector<Changes::node_type> spare_;
};

// How Prefs::Open ended up.
enum class PrefsStatus {
  Opened,     // the store on disk, as it was
  Recovered,  // the store on disk was damaged: moved aside, and a fresh one is in use
  Memory,     // no store on disk could be used: values last until the process ends
};

enum class Durability {
  Normal,  // survives a killed process (periodic commits)
  Full,    // also survives power loss once Commit returns (explicit Save)
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  virtual std::string_view Name() const = 0;
  // Every stored value. Called once, right after the backend is opened.
  virtual bool Load(PrefMap& out) = 0;
  // All of the batch or none of it. An empty batch with Full makes earlier Normal commits durable.
  // Returns false (and logs why) when nothing was committed; the caller keeps the batch and retries.
  virtual bool Commit(const PrefsBatch& batch, Durability durability) = 0;
};

}  // namespace engine

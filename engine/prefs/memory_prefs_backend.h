#pragma once
// A backend that keeps its "disk" in memory: for tests, and the fallback when no store can be opened.
#include <string_view>

#include "engine/prefs/prefs_backend.h"

namespace engine {

class MemoryPrefsBackend final : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(PrefMap initial) : stored_(std::move(initial)) {}

  std::string_view Name() const override { return "memory"; }
  bool Load(PrefMap& out) override {
    out = stored_;
    return true;
  }
  bool Commit(const PrefsBatch& batch, Durability) override {
    if (batch.clearAll) stored_.clear();
    for (const auto& [key, value] : batch.changes) {
      if (value) {
        stored_.insert_or_assign(key, *value);
      } else if (auto it = stored_.find(key); it != stored_.end()) {
        stored_.erase(it);
      }
    }
    return true;
  }

  // What a reopen would see.
  const PrefMap& Stored() const { return stored_; }

 private:
  PrefMap stored_;
};

}  // namespace engine

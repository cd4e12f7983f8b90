/*
 * Switches each slot's full and empty objects by comparing its index with the key count: with 2
 * keys, slots 0 and 1 are full, slot 2 empty.
 */
#include "game/ui/hud/keys_display.h"

#include "engine/core/trace.h"

namespace game {

void KeysDisplay::ShowKey(int totalKeys) {
  shown_ = totalKeys;
  for (std::size_t i = 0; i < _displayConfig.size(); ++i) {
    const bool full = static_cast<int>(i) < totalKeys;
    if (auto* f = _displayConfig[i].fullRoot.Get()) f->SetActive(full);
    if (auto* e = _displayConfig[i].emptyRoot.Get()) e->SetActive(!full);
  }
  engine::Trace::Emit("keys_display", {{"keys", totalKeys}, {"owner", gameObject()->Name()}});
}

}  // namespace game

#pragma once
// Key slots: one full or empty look per slot, for the chest room and the level-complete screen.
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"

namespace game {

struct TokenDisplayConfig {
  engine::ObjectRef<engine::GameObject> emptyRoot;
  engine::ObjectRef<engine::GameObject> fullRoot;
};

class KeysDisplay : public BaseBehaviour {
 public:
  std::vector<TokenDisplayConfig> _displayConfig;

  // Slot i (from 0) shows full while i < totalKeys.
  void ShowKey(int totalKeys);
  int Shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace game

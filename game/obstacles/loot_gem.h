#pragma once
// Gems, chest keys and the placer that puts one or the other on the track.
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/character/trigger_hooks.h"

namespace game {

class LootGem : public BaseBehaviour, public LootGemHook {
 public:
  engine::Prefab _fxLink;
  engine::GameObject* visualRoot = nullptr;  // template data: the look that pops when taken
  bool isLooted = false;
  void OnLootGem() override;  // once
};

class LootKey : public BaseBehaviour, public LootKeyHook {
 public:
  engine::Prefab _fxLink;
  engine::GameObject* visualRoot = nullptr;  // template data: the look that pops when taken
  bool isLooted = false;
  void OnLootKey() override;  // once
};

class LootGemPlacer : public BaseBehaviour {
 public:
  LootGem* CurrentGem() const { return _currentObject.Get(); }
  LootKey* CurrentKey() const { return _currentKey.Get(); }

  // A key replaces the gem at most once a level, only while the level runs.
  void Start() override;

 private:
  engine::ObjectRef<LootGem> _currentObject;
  engine::ObjectRef<LootKey> _currentKey;
};

}  // namespace game

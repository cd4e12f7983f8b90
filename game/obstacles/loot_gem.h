#pragma once
// Gems, chest keys and the placer that puts one or the other on the track.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"

namespace game {

class LootGem : public engine::Component {
 public:
  engine::Prefab _fxLink;
  bool isLooted = false;
  void OnLootGem();  // once
};

class LootKey : public engine::Component {
 public:
  engine::Prefab _fxLink;
  bool isLooted = false;
  void OnLootKey();  // once
};

class LootGemPlacer : public engine::Component {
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

#pragma once
// Power food and the placer that puts a piece of the current food pack on the track.
#include "engine/core/event.h"
#include "game/core/base_behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "game/character/trigger_hooks.h"
#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
}

namespace game {

class LootPower : public BaseBehaviour, public LootPowerHook {
 public:
  engine::Prefab _fxLink;  // played where the food was taken
  engine::GameObject* visualRoot = nullptr;  // template data: the look that pops when taken
  bool isLooted = false;
  PowerLootType currentType = PowerLootType::Small;

  void OnLootPowerCreated(PowerLootType t) { currentType = t; }
  // The hero ran into the food; once per piece.
  void OnLootPower() override;
};

class LootPowerPlacer : public BaseBehaviour {
 public:
  PowerLootType type = PowerLootType::Small;

  LootPower* CurrentObject() const { return _currentObject.Get(); }

  void OnEnable() override;   // follows food pack changes
  void OnDisable() override;  // stops following them
  void Start() override;      // places the food
  void GeneratePower();
  void OnPickUpChanged() { GeneratePower(); }

 private:
  engine::ObjectRef<LootPower> _currentObject;
  engine::Subscription packSub_;
};

}  // namespace game

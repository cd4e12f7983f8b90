#pragma once
// On a thrown enemy's flying trigger, beside its TriggerListenerEnemy: reports each wall or prop
// the body flies into, once per obstacle.
#include <vector>

#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"
#include "game/obstacles/obstacle_types.h"

namespace game {

class ObstacleBase;

class EnemyFlightTrace : public BaseBehaviour {
 public:
  ObstacleType enemyType = ObstacleType::None;
  ObstacleBase* owner = nullptr;  // the thrown enemy; its own triggers are not reported

  void OnTriggerEnter(engine::Collider* other) override;

 private:
  std::vector<engine::ObjectRef<ObstacleBase>> reported_;
};

}  // namespace game

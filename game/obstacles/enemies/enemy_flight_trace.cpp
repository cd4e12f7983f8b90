/*
 * Follows a trigger contact from the collider through its listener to the obstacle behind it, and
 * traces that obstacle unless it is the thrown enemy itself or another enemy.
 */
#include "game/obstacles/enemies/enemy_flight_trace.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_base.h"

namespace game {

void EnemyFlightTrace::OnTriggerEnter(engine::Collider* other) {
  auto* listener = other ? other->gameObject()->GetComponent<TriggerListenerObstacle>() : nullptr;
  auto* target = listener ? dynamic_cast<ObstacleBase*>(listener->ObstacleLink()) : nullptr;
  if (!target || target == owner || IsEnemyKind(target->CurrentType())) return;
  // Compares obstacles, not colliders, so a wall with several triggers is still reported once.
  if (std::any_of(reported_.begin(), reported_.end(), [&](const auto& r) { return r.Get() == target; })) return;
  reported_.emplace_back(target);
  EnemyWorld::TraceEnemy(enemyType, "thrown into wall");
}

}  // namespace game

#pragma once
// The boss of a BossFight level in one enemy look: the enemy body at full size, with muscles
// that swell by blend shape and body scalers, a ragdoll that flies off when the bout is won.
#include "content/enemies/enemy_body.h"
#include "engine/scene/game_object.h"

namespace content {

// Builds the boss under `root` (the template's root object) and returns its component.
game::ObstacleBase* BuildBossEnemy(engine::GameObject& root, const EnemyLook& look);

}  // namespace content

#pragma once
// The boss of a BossFight level in one enemy look: the enemy body at full size, with muscles
// that swell by blend shape and body scalers, a ragdoll that flies off when the bout is won.
#include <vector>

#include "content/enemies/enemy_body.h"
#include "engine/animation/animation_clip.h"
#include "engine/scene/game_object.h"

namespace content {

// The boss's recoils from a punch to the left or the right of its face, for
// PlayerController::_enemyHitClips. Each ends in the battle stance the boss waits in.
std::vector<engine::ClipPtr> BossHitClips();

// Builds the boss under `root` (the template's root object) and returns its component.
game::ObstacleBase* BuildBossEnemy(engine::GameObject& root, const EnemyLook& look);

}  // namespace content

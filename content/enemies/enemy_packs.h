#pragma once
// The enemy packs of the obstacle catalog: the thug, the crab thug, civilians, arm-wrestlers and
// the boss in each of the Default, Alien and Impostor looks; and the furnisher of the track's
// enemy slots.
#include <vector>

#include "content/enemies/enemy_body.h"
#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_types.h"

namespace content {

// The looks of one kind in one pack, one template each.
std::vector<EnemyLook> EnemyLooks(game::EnemyPackType pack, game::ObstacleType kind);

// One template: the road enemies, the arm-wrestler and the boss, each with its own component.
engine::Prefab EnemyTemplate(game::ObstacleType kind, const EnemyLook& look);

// Default, Alien and Impostor, each with the five enemy kinds.
std::vector<game::EnemiesPackData> EnemyPacks();
// Replaces the manager's _enemiesPacks with EnemyPacks().
void FillEnemyPacks(game::ObstacleManager& manager);

// The track's Enemy slots get an ObstaclePlacer of their kind (the arm-wrestler his own placer
// with his wall); kinds that are not enemies are refused with an error.
void InstallEnemyFurnishers();

}  // namespace content

#pragma once
// The arm-wrestling opponent's body: a big enemy body whose muscles swell with the hero's power,
// with a right-arm IK rig for the table and a ragdoll for the throw when he loses.
#include "content/enemies/enemy_body.h"

namespace game {
class ObstacleEnemyArmwrestler;
}

namespace content {

// Object paths inside a built opponent.
namespace wrestler_paths {
inline constexpr const char* kConstraints = "MoveRoot/Body/Constraints";
inline constexpr const char* kHandTarget = "MoveRoot/Body/Constraints/HandTargetR";
}  // namespace wrestler_paths

// Builds the opponent in `look` under `root` (the template's root) and returns his component.
game::ObstacleEnemyArmwrestler* BuildArmwrestler(engine::GameObject& root, const EnemyLook& look);

}  // namespace content

#pragma once
// Fills ObstacleWorld's links with the scene's managers: the level record of LevelManager, the
// hero of PlayerController, the wallet, the remote configuration. Each call looks the manager up
// at that moment, so the binding is made once and absent managers are skipped.
namespace game {

void BindObstacleWorld();
void UnbindObstacleWorld();

}  // namespace game

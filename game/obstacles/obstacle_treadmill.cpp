#include "game/obstacles/obstacle_treadmill.h"

#include "game/obstacles/obstacle_world.h"

namespace game {

void ObstacleTreadmill::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  ObstacleWorld::TraceObstacle(type, "slow");
  ObstacleWorld::SlowPlayer(slowSpeed, true);
}

void ObstacleTreadmill::ExitObstacle() {
  if (interacted) ObstacleWorld::SlowPlayer(slowSpeed, false);
}

}  // namespace game

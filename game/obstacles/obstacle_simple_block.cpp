#include "game/obstacles/obstacle_simple_block.h"

#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

namespace {
void HitSmallObstacle(ObstacleType type) {
  ObstacleWorld::TraceObstacle(type, "hit");
  ObstacleWorld::AddPower(CurrentPowerAddData().powerHitSmallObstacle);
  ObstacleWorld::PlayAnimationState("InjuredWalk");
}
}  // namespace

void ObstacleSimpleBlock::InteractWithObstacle() { HitSmallObstacle(type); }
void ObstacleSaw::InteractWithObstacle() { HitSmallObstacle(type); }

}  // namespace game

#include "game/obstacles/obstacle_simple_block.h"

#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"

namespace game {

namespace {
void HitSmallObstacle(ObstacleType type) {
  TraceObstacle(type, "hit");
  RunContext* run = RunContext::Current();
  if (!run) return;
  if (run->camera) run->camera->Shake(0.08f, Name(type));
  if (LevelData* level = run->Level()) AddPowerTraced(*level, CurrentPowerAddData().powerHitSmallObstacle);
  if (run->player) run->player->PlayAnimationState(AnimatorState::InjuredWalk);
}
}  // namespace

void ObstacleSimpleBlock::InteractWithObstacle() { HitSmallObstacle(type); }
void ObstacleSaw::InteractWithObstacle() { HitSmallObstacle(type); }

}  // namespace game

/*
 * Each enable replaces the rig's finale target with this object; without a run or camera nothing
 * happens.
 */
#include "game/level/finale_camera_target.h"

#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"

namespace game {

void FinaleCameraTarget::OnEnable() {
  if (RunContext* run = RunContext::Current(); run && run->camera) run->camera->SetFinaleTarget(gameObject(), centre);
}

}  // namespace game

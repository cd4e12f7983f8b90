/*
 * Charges the hero a small price for touching a saw or a small block. Both classes pass themselves
 * to one shared function, so they differ only in the type, colour and transform it reads from
 * them. No flag records the contact, so a repeated call charges again.
 */
#include "game/obstacles/obstacle_simple_block.h"

#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/debris_bursts.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

namespace {
// The hit is traced even without a current run, and everything after that needs one. Chips start
// at the player's interaction point, or 0.8 above the obstacle's position if there is no player.
void HitSmallObstacle(ObstacleBase& obstacle) {
  const ObstacleType type = obstacle.type;
  TraceObstacle(type, "hit");
  RunContext* run = RunContext::Current();
  if (!run) return;
  if (run->camera) run->camera->Shake(0.08f, Name(type));
  VibroController::PlayVibro(engine::HapticPattern::LightImpact);
  if (run->sound) run->sound->PlaySound("PM_Punch", true, false);
  if (DebrisPool* pool = CurrentDebris()) {
    const engine::Transform* t = obstacle.transform();
    const glm::vec3 at = run->player ? run->player->InteractPosition() : t->Position() + glm::vec3(0.f, 0.8f, 0.f);
    TraceDebris(Name(type), "chips", ChipBurst(*pool, at, t->Position().y, t->Forward(), obstacle.hitColor, 8, 4.f));
  }
  if (LevelData* level = run->Level()) AddPowerTraced(*level, CurrentPowerAddData().powerHitSmallObstacle);
  if (run->player) run->player->PlayAnimationState(AnimatorState::InjuredWalk);
}
}  // namespace

void ObstacleSimpleBlock::InteractWithObstacle() { HitSmallObstacle(*this); }
void ObstacleSaw::InteractWithObstacle() { HitSmallObstacle(*this); }

}  // namespace game

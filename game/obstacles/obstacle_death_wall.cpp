/*
 * Resolves a hit on the electrified wall by comparing the hero's power with its cost. Too little
 * power fails the run and sets off the shock; enough swaps the standing wall for a loose panel and
 * hurls it away. The hero's hit counts once, whatever its result, whereas an enemy body can set
 * off the shock again and again until the wall is broken.
 */
#include "game/obstacles/obstacle_death_wall.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_death_wall_arcs.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_trace.h"
#include "game/progression/mission_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {

// The panel's speed at this moment, or 0 without a panel.
float ObstacleDeathWall::MaxVelocity() const { return brokenWall ? glm::length(brokenWall->Velocity()) : 0.f; }

// Clearing before playing lets a repeated shock start afresh instead of adding to particles still
// in the air.
void ObstacleDeathWall::Shock() {
  if (shockFxRoot) shockFxRoot->SetActive(true);
  for (engine::ParticleSystem* ps : fxParts) {
    if (!ps) continue;
    ps->Clear();
    ps->Play();
  }
  if (arcs) arcs->Play();
}

void ObstacleDeathWall::InteractWithObstacle() {
  if (isBrocken || interacted) return;
  interacted = true;
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitDeathWall;
  RunContext* run = RunContext::Current();
  LevelData* level = run ? run->Level() : nullptr;
  PlayerController* hero = run ? run->player : nullptr;
  SoundManager* sound = run ? run->sound : nullptr;
  const float power = level ? level->CurrentPower : 0.f;
  if (run) VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
  // The power was read before anything is added below, so the check sees what the hero arrived
  // with.
  if (!PassesPowerCheck(power, cost, hero && hero->IsRageActive())) {
    if (hero) hero->PlayAnimationState(AnimatorState::AttackRH3);
    if (sound) sound->PlaySound("PM_Punch", true, false);
    TraceObstacle(type, "fail", FailState::NoPower);
    FailLevel(FailState::NoPower, false, true);
    Shock();
    // The hardest hit of the road: the shock that ends the run.
    if (run && run->camera) run->camera->Shake(0.6f, Name(type));
    if (sound) sound->PlaySound("PM_WallDeathElectro", true, false);
  } else {
    TraceObstacle(type, "burst");
    if (run && run->camera) run->camera->Shake(0.35f, Name(type));
    if (run && run->missions) run->missions->IncreaseMissionValue(MissionType::KickIronDoor, 1);
    if (sound) sound->PlaySound("PM_WallDeath", true, false);
    isBrocken = true;
    if (mainWall) mainWall->SetActive(false);
    if (brokenWall) brokenWall->gameObject()->SetActive(true);
    const float x = hero ? hero->GetPlayerOffset().x : 0.f;
    const engine::GameObject* placer = gameObject()->Parent();
    const float placerX = placer ? placer->GetTransform().LocalPosition().x : 0.f;
    // The side depends on where the parent stands relative to the hero: a parent at x = -2 and a
    // hero at 0 give AttackLH2, equal values give AttackRH3.
    if (hero) hero->PlayAnimationState(placerX < x ? AnimatorState::AttackLH2 : AnimatorState::AttackRH3);
    if (brokenWall) {
      const float s = x < 0.f ? -0.1f : 0.1f;
      const glm::vec3 forward = hero ? hero->PlayerForward() : glm::vec3(0.f, 0.f, 1.f);
      // Mostly forward, with a slight lift and a lean to the hero's side. For a hero at x = -2,
      // forward (0, 0, 1) and right (1, 0, 0), this is (-0.1, 0.1, 1), which scaled to length 40
      // gives about (-3.96, 3.96, 39.6).
      const glm::vec3 dir = forward + 0.1f * glm::vec3(0.f, 1.f, 0.f) + s * transform()->Right();
      const glm::vec3 v = glm::normalize(dir) * 40.f;
      const glm::vec3 push(v.x, std::fabs(v.y), v.z);
      brokenWall->SetUseGravity(true);
      brokenWall->SetIsKinematic(false);
      brokenWall->AddForce(push, engine::ForceMode::Impulse);
      brokenWall->AddTorque(push, engine::ForceMode::Impulse);
    }
    // Praise only for the wall that gave way; over a failed run it would read as mockery.
    if (hero) hero->ShowPerfectText(PerfectTextType::MetalWallHit);
  }
  // Reached after both outcomes, so a failed hit changes power and rage as well.
  if (level) {
    AddPowerTraced(*level, cost);
    AddRageTraced(*level, amounts.rageWall);
  }
}

// Leaves the interacted flag alone, so the hero still has to face the wall afterwards.
void ObstacleDeathWall::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (isBrocken) return;
  Shock();
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound("PM_WallDeathElectro", true, false);
  TraceObstacle(type, "shock_by_body");
}

}  // namespace game

/*
 * A small state machine moves the thug. Idle waits for the hero to come within kRunDistance,
 * Running closes in on him every frame, and Stoped and Dead leave the thug in place and only run
 * CheckVisibleForDelete. Contact arrives separately through InteractWithObstacle, and the hero's
 * death stops him from any state.
 */
#include "game/obstacles/enemies/obstacle_enemy_base.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/progression/mission_manager.h"

namespace game {

namespace {
// Without a run or player the world origin stands in for the hero.
glm::vec3 HeroPos() {
  RunContext* run = RunContext::Current();
  return run && run->player ? run->player->PlayerPos() : glm::vec3(0.f);
}
}  // namespace

void ObstacleEnemyBase::SetCurrentState(EnemyState next) {
  if (next == currentState) return;
  currentState = next;
  switch (next) {
    case EnemyState::Running:
      PlayAnimationState(AnimatorState::Run);
      // Once detached, he is no longer carried along by whatever moves his old parent.
      transform()->SetParent(nullptr, true);
      break;
    case EnemyState::Idle:
      PlayAnimationState(AnimatorState::Idle);
      if (animator) animator->SetLayerMask(1, _actionMask);
      break;
    default:
      break;
  }
}

void ObstacleEnemyBase::OnEnable() {
  RoadEnemy::OnEnable();
  deadSub_ = PlayersCharacter::OnPlayerDead.Subscribe(this, &ObstacleEnemyBase::OnPlayerDead);
}

void ObstacleEnemyBase::OnDisable() {
  RoadEnemy::OnDisable();
  deadSub_.Reset();
}

void ObstacleEnemyBase::OnCreateObstacle() {
  EnemyWorld::PrepareAnimationStates(animator);
  EnemyWorld::FaceOncomingHero(*transform());
  // The state starts as None, so this counts as a change and plays the idle clip.
  SetCurrentState(EnemyState::Idle);
  // Each thug draws his own speed from the shared random stream, so adding or moving a draw here
  // shifts the ones after it.
  followSpeed = engine::Random::Range(runSpeedMin, runSpeedMax);
}

void ObstacleEnemyBase::Update() {
  switch (currentState) {
    case EnemyState::Idle:
      if (moveRoot && glm::distance(moveRoot->GetTransform().Position(), HeroPos()) < kRunDistance)
        SetCurrentState(EnemyState::Running);
      break;
    case EnemyState::Running: {
      if (moveRoot) {
        engine::Transform& t = moveRoot->GetTransform();
        const glm::vec3 target = HeroPos();
        const glm::vec3 to = target - t.Position();
        const float step = followSpeed * engine::Time::DeltaTime();
        const float dist = glm::length(to);
        // At speed 15 and a 0.02 s frame the step is 0.3: from 0.2 away he lands on the target
        // instead of passing it. That branch also takes distance 0, which would divide by zero.
        t.SetPosition(dist <= step ? target : t.Position() + to / dist * step);
        if (glm::distance(t.Position(), target) < kStopDistance) currentState = EnemyState::Stoped;
      }
      CheckVisibleForDelete();
      break;
    }
    case EnemyState::Stoped:
    case EnemyState::Dead:
      CheckVisibleForDelete();
      break;
    case EnemyState::None:
      break;
  }
}

void ObstacleEnemyBase::OnPlayerDead() {
  currentState = EnemyState::Stoped;
  // Entering Stoped plays nothing by itself, so the idle clip is started here to end the run
  // cycle.
  PlayAnimationState(AnimatorState::Idle);
}

void ObstacleEnemyBase::InteractWithObstacle() {
  if (interacted) return;
  // Set before anything else, so repeated contacts neither shake the camera nor count again.
  interacted = true;
  if (RunContext* run = RunContext::Current(); run && run->camera) run->camera->Shake(0.1f, Name(type));
  // The shake happens either way, but the mission advances only when MeetHero returns true.
  if (!MeetHero()) return;
  if (RunContext* run = RunContext::Current(); run && run->missions)
    run->missions->IncreaseMissionValue(MissionType::HitBandits, 1);
}

}  // namespace game

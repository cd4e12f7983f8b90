#include "game/obstacles/enemies/obstacle_enemy_crab.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/progression/mission_manager.h"

namespace game {

void ObstacleEnemyCrab::SetCurrentState(EnemyStateCrab next) {
  if (next == currentState) return;
  currentState = next;
  switch (next) {
    case EnemyStateCrab::Dead:
      transform()->SetParent(nullptr, true);
      if (moveRoot) engine::Tween::KillTweens(&moveRoot->GetTransform());
      break;
    case EnemyStateCrab::Crab:
      PlayAnimationState(AnimatorState::EnemyCrab);
      if (animator) animator->SetLayerMask(1, _actionMask);
      if (moveRoot) StartCrab(moveRoot->GetTransform().LocalPosition().x < 0.f);
      break;
    default:
      break;
  }
}

void ObstacleEnemyCrab::StartCrab(bool left) {
  if (!moveRoot) return;
  engine::Transform* t = &moveRoot->GetTransform();
  engine::Tween::KillTweens(t);
  const float target = left ? maxMove : -maxMove;
  // Time in proportion to the way left, so every leg moves at the same pace and a full width
  // takes maxMoveTime.
  const float width = 2.f * std::fabs(maxMove);
  const float duration = width > 0.f ? std::fabs(target - t->LocalPosition().x) / width * maxMoveTime : 0.f;
  engine::Tween::LocalMoveX(t, target, duration).SetEase(moveCurve).OnComplete([this] { LegDone(); });
}

void ObstacleEnemyCrab::LegDone() {
  if (currentState == EnemyStateCrab::Crab && moveRoot) StartCrab(moveRoot->GetTransform().LocalPosition().x < 0.f);
}

void ObstacleEnemyCrab::OnCreateObstacle() {
  EnemyWorld::PrepareAnimationStates(animator);
  EnemyWorld::FaceOncomingHero(*transform());
  // The crab keeps its place on the road while its placer goes to the middle: the shuffle is
  // measured from there. Placed first, so the first leg starts where the crab stands.
  if (engine::Transform* placer = transform()->Parent()) {
    glm::vec3 p = placer->LocalPosition();
    const float former = p.x;
    p.x = 0.f;
    placer->SetLocalPosition(p);
    if (moveRoot) {
      glm::vec3 m = moveRoot->GetTransform().LocalPosition();
      m.x = -former;
      moveRoot->GetTransform().SetLocalPosition(m);
    }
  }
  SetCurrentState(EnemyStateCrab::Crab);
}

void ObstacleEnemyCrab::Update() {
  switch (currentState) {
    case EnemyStateCrab::Dead:
      CheckVisibleForDelete();
      break;
    case EnemyStateCrab::Crab:
      // Not through the setter: the leg under way still completes, then the shuffle ends.
      if (moveRoot) {
        RunContext* run = RunContext::Current();
        const glm::vec3 hero = run && run->player ? run->player->PlayerPos() : glm::vec3(0.f);
        if (glm::distance(moveRoot->GetTransform().Position(), hero) < kStopDistance) currentState = EnemyStateCrab::Stoped;
      }
      break;
    default:
      break;
  }
}

void ObstacleEnemyCrab::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  // Counted before the check: meeting a crab counts even when the hero loses.
  if (RunContext* run = RunContext::Current()) {
    if (run->camera) run->camera->Shake(0.08f, Name(type));
    if (run->missions) run->missions->IncreaseMissionValue(MissionType::HitBandits, 1);
  }
  MeetHero();
}

}  // namespace game

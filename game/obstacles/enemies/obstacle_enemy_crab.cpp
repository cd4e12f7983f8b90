#include "game/obstacles/enemies/obstacle_enemy_crab.h"

#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/character/ragdoll_helper.h"
#include "game/level/level_manager.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/enemies/road_enemy_hits.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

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

const std::vector<RagdollHelper*>& ObstacleEnemyCrab::RagDolls() { return body_.RagDolls(*gameObject()); }

const std::vector<engine::MeshRenderer*>& ObstacleEnemyCrab::Renderers() { return body_.Renderers(*gameObject()); }

glm::vec3 ObstacleEnemyCrab::MaxVelocityVector() const {
  auto* self = const_cast<ObstacleEnemyCrab*>(this);
  return EnemyWorld::MaxBoneVelocity(self->RagDolls(), *transform());
}

float ObstacleEnemyCrab::MaxVelocity() const { return glm::length(MaxVelocityVector()); }

void ObstacleEnemyCrab::OnEnable() {
  refreshSub_ = LevelManager::OnGeneratorRefresh.Subscribe(this, &ObstacleEnemyCrab::OnGeneratorRefresh);
}

void ObstacleEnemyCrab::OnDisable() { refreshSub_.Reset(); }

void ObstacleEnemyCrab::OnCreateObstacle() {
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
      if (moveRoot && glm::distance(moveRoot->GetTransform().Position(), ObstacleWorld::PlayerPos()) < kStopDistance)
        currentState = EnemyStateCrab::Stoped;
      break;
    default:
      break;
  }
}

void ObstacleEnemyCrab::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

void ObstacleEnemyCrab::OnGeneratorRefresh() { DeleteEnemy(); }

void ObstacleEnemyCrab::CheckVisibleForDelete() {
  if (!EnemyWorld::AnyRendererSeen(Renderers())) DeleteEnemy();
}

void ObstacleEnemyCrab::DeleteEnemy() { engine::Destroy(gameObject()); }

void ObstacleEnemyCrab::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  // Counted before the check: meeting a crab counts even when the hero loses.
  ObstacleWorld::IncreaseMission("HitBandits", 1);
  road_enemy::MeetHero(*this, EnemyStateCrab::Stoped, EnemyStateCrab::Dead);
}

void ObstacleEnemyCrab::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  road_enemy::HitByBody(*this, EnemyStateCrab::Dead);
}

}  // namespace game

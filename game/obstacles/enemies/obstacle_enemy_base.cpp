#include "game/obstacles/enemies/obstacle_enemy_base.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/players_character.h"
#include "game/character/ragdoll_helper.h"
#include "game/level/level_manager.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/enemies/road_enemy_hits.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_world.h"

namespace game {

void ObstacleEnemyBase::SetCurrentState(EnemyState next) {
  if (next == currentState) return;
  currentState = next;
  switch (next) {
    case EnemyState::Running:
      PlayAnimationState(AnimatorState::Run);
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

const std::vector<RagdollHelper*>& ObstacleEnemyBase::RagDolls() { return body_.RagDolls(*gameObject()); }

const std::vector<engine::MeshRenderer*>& ObstacleEnemyBase::Renderers() { return body_.Renderers(*gameObject()); }

glm::vec3 ObstacleEnemyBase::MaxVelocityVector() const {
  // RagDolls() caches; the bones are found the same way when nothing asked before.
  auto* self = const_cast<ObstacleEnemyBase*>(this);
  return EnemyWorld::MaxBoneVelocity(self->RagDolls(), *transform());
}

float ObstacleEnemyBase::MaxVelocity() const { return glm::length(MaxVelocityVector()); }

void ObstacleEnemyBase::OnEnable() {
  refreshSub_ = LevelManager::OnGeneratorRefresh.Subscribe(this, &ObstacleEnemyBase::OnGeneratorRefresh);
  deadSub_ = PlayersCharacter::OnPlayerDead.Subscribe(this, &ObstacleEnemyBase::OnPlayerDead);
}

void ObstacleEnemyBase::OnDisable() {
  refreshSub_.Reset();
  deadSub_.Reset();
}

void ObstacleEnemyBase::OnCreateObstacle() {
  EnemyWorld::FaceOncomingHero(*transform());
  SetCurrentState(EnemyState::Idle);
  followSpeed = engine::Random::Range(runSpeedMin, runSpeedMax);
}

void ObstacleEnemyBase::Update() {
  switch (currentState) {
    case EnemyState::Idle:
      if (moveRoot && glm::distance(moveRoot->GetTransform().Position(), ObstacleWorld::PlayerPos()) < kRunDistance)
        SetCurrentState(EnemyState::Running);
      break;
    case EnemyState::Running: {
      if (moveRoot) {
        engine::Transform& t = moveRoot->GetTransform();
        const glm::vec3 target = ObstacleWorld::PlayerPos();
        const glm::vec3 to = target - t.Position();
        const float step = followSpeed * engine::Time::DeltaTime();
        const float dist = glm::length(to);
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

void ObstacleEnemyBase::PlayAnimationState(AnimatorState nextState, std::function<void()> endAction) {
  EnemyWorld::PlayAnimationState(animator, nextState, std::move(endAction));
}

void ObstacleEnemyBase::OnGeneratorRefresh() { DeleteEnemy(); }

void ObstacleEnemyBase::CheckVisibleForDelete() {
  if (!EnemyWorld::AnyRendererSeen(Renderers())) DeleteEnemy();
}

void ObstacleEnemyBase::DeleteEnemy() { engine::Destroy(gameObject()); }

void ObstacleEnemyBase::OnPlayerDead() {
  currentState = EnemyState::Stoped;
  PlayAnimationState(AnimatorState::Idle);
}

void ObstacleEnemyBase::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  if (road_enemy::MeetHero(*this, EnemyState::Stoped, EnemyState::Dead)) ObstacleWorld::IncreaseMission("HitBandits", 1);
}

void ObstacleEnemyBase::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  road_enemy::HitByBody(*this, EnemyState::Dead);
}

}  // namespace game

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

void ObstacleEnemyBase::Knock(const glm::vec3& impulse) {
  if (animator) animator->SetEnabled(false);
  if (flyingTrigger) flyingTrigger->SetActive(true);
  EnemyWorld::ThrowRagdolls(RagDolls(), impulse);
}

void ObstacleEnemyBase::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  const PowerAddData& amounts = CurrentPowerAddData();
  const float cost = amounts.hitEnemyPower;
  const float power = ObstacleWorld::CurrentPower();
  ObstacleWorld::PlayVibro("medium");
  if (!PassesPowerCheck(power, cost, ObstacleWorld::IsRageActive())) {
    SetCurrentState(EnemyState::Stoped);
    PlayAnimationState(AnimatorState::Idle);
    PlayAnimationState(AnimatorState::AttackRH1);
    ObstacleWorld::PlaySound("PM_Punch", true, true);
    EnemyWorld::TraceEnemy(type, "beat hero");
    ObstacleWorld::LevelFailed(FailState::NoPower, true, true);
    return;
  }
  ObstacleWorld::IncreaseMission("HitBandits", 1);
  ObstacleWorld::PlaySound("PM_Punch", true, true);
  const float progress = EnemyWorld::PowerProgress();
  SetCurrentState(EnemyState::Dead);
  const float localX = moveRoot ? moveRoot->GetTransform().LocalPosition().x : 0.f;
  ObstacleWorld::PlayAnimationState(localX < ObstacleWorld::PlayerOffset().x ? "AttackLH2" : "AttackRH3");
  const glm::vec3 forward = transform()->Forward();
  Knock((-forward * 50.f + glm::vec3(0.f, 2.5f, 0.f)) * glm::mix(pushMpMin, pushMpMax, progress));
  EnemyWorld::TraceEnemy(type, "knocked", "hero");
  ObstacleWorld::AddPower(cost);
  ObstacleWorld::AddRage(amounts.rageEnemy);
  ObstacleWorld::ShowPerfectText("EnemyHit");
  EnemyWorld::AddKills(1);
}

void ObstacleEnemyBase::InteractWithEnemyBody(const glm::vec3& /*pos*/, float /*maxVelocity*/) {
  if (interacted) return;
  interacted = true;
  SetCurrentState(EnemyState::Dead);
  Knock(-transform()->Forward() * 50.f + glm::vec3(0.f, 1.5f, 0.f));
  ObstacleWorld::PlaySound("PM_Punch", true, true);
  EnemyWorld::TraceEnemy(type, "knocked", "body");
}

}  // namespace game

#pragma once
// The thug: waits until the hero comes near, then runs at him. With enough power (or in rage)
// the hero punches it away as a ragdoll; otherwise it beats the hero and the level fails.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "game/character/animator_state.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class ObstacleEnemyBase : public ObstacleBase {
 public:
  enum class EnemyState { None = 0, Idle = 1, Running = 2, Stoped = 3, Dead = 4 };

  // Template data.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  engine::GameObject* moveRoot = nullptr;
  float pushMpMin = 1.f;
  float pushMpMax = 1.f;
  float runSpeedMin = 10.f;
  float runSpeedMax = 20.f;
  // The thrown body's trigger (it carries a TriggerListenerEnemy); off until we are knocked down,
  // so a standing or running thug breaks nothing it brushes past.
  engine::GameObject* flyingTrigger = nullptr;

  static constexpr float kRunDistance = 30.f;   // the hero this near wakes an idle thug
  static constexpr float kStopDistance = 3.f;   // a running thug this near stops

  EnemyState CurrentState() const { return currentState; }
  // Running plays Run and leaves the placer; Idle plays Idle and masks layer 1; other values only
  // change the state. Does nothing on an equal value.
  void SetCurrentState(EnemyState next);
  float FollowSpeed() const { return followSpeed; }
  const std::vector<RagdollHelper*>& RagDolls();
  const std::vector<engine::MeshRenderer*>& Renderers();

  float MaxVelocity() const override;
  glm::vec3 MaxVelocityVector() const;
  void OnEnable() override;   // follows track rebuilds and the hero's death
  void OnDisable() override;  // stops following them
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;
  void Update() override;

  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});
  void OnGeneratorRefresh();
  void CheckVisibleForDelete();
  void DeleteEnemy();
  void OnPlayerDead();

 protected:
  EnemyState currentState = EnemyState::None;
  float followSpeed = 1.f;

 private:
  EnemyBodyCache body_;
  engine::Subscription refreshSub_;
  engine::Subscription deadSub_;
};

}  // namespace game

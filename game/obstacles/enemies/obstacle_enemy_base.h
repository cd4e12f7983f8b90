#pragma once
// The thug: waits until the hero comes near, then runs at him. With enough power (or in rage)
// the hero punches it away as a ragdoll; otherwise it beats the hero and the level fails.
#include "engine/core/event.h"
#include "game/obstacles/enemies/road_enemy.h"

namespace game {

class ObstacleEnemyBase : public RoadEnemy {
 public:
  enum class EnemyState { None = 0, Idle = 1, Running = 2, Stoped = 3, Dead = 4 };

  // Template data.
  float runSpeedMin = 10.f;
  float runSpeedMax = 20.f;

  static constexpr float kRunDistance = 30.f;  // the hero this near wakes an idle thug

  EnemyState CurrentState() const { return currentState; }
  // Running plays Run and leaves the placer; Idle plays Idle and masks layer 1; other values only
  // change the state. Does nothing on an equal value.
  void SetCurrentState(EnemyState next);
  float FollowSpeed() const { return followSpeed; }

  void OnEnable() override;   // also follows the hero's death
  void OnDisable() override;
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void Update() override;

  void OnPlayerDead();

 protected:
  void EnterStopped() override { SetCurrentState(EnemyState::Stoped); }
  void EnterDead() override { SetCurrentState(EnemyState::Dead); }

  EnemyState currentState = EnemyState::None;
  float followSpeed = 1.f;

 private:
  engine::Subscription deadSub_;
};

}  // namespace game

#pragma once
// The crab thug: shuffles sideways across the road between -maxMove and +maxMove until the hero
// is close. Power-gated like the thug, but it does not react to the hero's death.
#include "engine/core/event.h"
#include "engine/tween/curve.h"
#include "game/obstacles/enemies/road_enemy.h"

namespace game {

class ObstacleEnemyCrab : public RoadEnemy {
 public:
  enum class EnemyStateCrab { None = 0, Idle = 1, Crab = 2, Stoped = 3, Dead = 4 };

  // Template data.
  float maxMove = 4.f;       // half the width of the shuffle
  float maxMoveTime = 1.5f;  // seconds for a full leg, -maxMove to +maxMove
  engine::Curve moveCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  float offset = 0.f;

  EnemyStateCrab CurrentState() const { return currentState; }
  // Dead leaves the placer and cancels the shuffle; Crab plays EnemyCrab, masks layer 1 and
  // starts the shuffle; other values only change the state. Does nothing on an equal value.
  void SetCurrentState(EnemyStateCrab next);

  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void Update() override;

  // One leg: towards +maxMove when `left`, else towards -maxMove; the next leg starts when it
  // ends while we still shuffle.
  void StartCrab(bool left);

 protected:
  void EnterStopped() override { SetCurrentState(EnemyStateCrab::Stoped); }
  void EnterDead() override { SetCurrentState(EnemyStateCrab::Dead); }

  EnemyStateCrab currentState = EnemyStateCrab::None;

 private:
  void LegDone();
};

}  // namespace game

#pragma once
// The crab thug: shuffles sideways across the road between -maxMove and +maxMove until the hero
// is close. Power-gated like the thug, but it does not react to the hero's death.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "engine/tween/curve.h"
#include "game/character/animator_state.h"
#include "game/character/ragdoll_helper.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class ObstacleEnemyCrab : public ObstacleBase {
 public:
  enum class EnemyStateCrab { None = 0, Idle = 1, Crab = 2, Stoped = 3, Dead = 4 };

  // Template data.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  engine::GameObject* moveRoot = nullptr;
  float pushMpMin = 1.f;
  float pushMpMax = 1.f;
  float maxMove = 4.f;       // half the width of the shuffle
  float maxMoveTime = 1.5f;  // seconds for a full leg, -maxMove to +maxMove
  engine::Curve moveCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  float offset = 0.f;
  engine::GameObject* flyingTrigger = nullptr;  // as on the thug: off until knocked down

  static constexpr float kStopDistance = 3.f;

  EnemyStateCrab CurrentState() const { return currentState; }
  // Dead leaves the placer and cancels the shuffle; Crab plays EnemyCrab, masks layer 1 and
  // starts the shuffle; other values only change the state. Does nothing on an equal value.
  void SetCurrentState(EnemyStateCrab next);
  const std::vector<RagdollHelper*>& RagDolls();
  const std::vector<engine::MeshRenderer*>& Renderers();

  float MaxVelocity() const override;
  glm::vec3 MaxVelocityVector() const;
  void OnEnable() override;   // follows track rebuilds
  void OnDisable() override;
  void OnCreateObstacle() override;
  void InteractWithObstacle() override;
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;
  void Update() override;

  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});
  void OnGeneratorRefresh();
  void CheckVisibleForDelete();
  void DeleteEnemy();
  // One leg: towards +maxMove when `left`, else towards -maxMove; the next leg starts when it
  // ends while we still shuffle.
  void StartCrab(bool left);

 protected:
  EnemyStateCrab currentState = EnemyStateCrab::None;

 private:
  void LegDone();

  EnemyBodyCache body_;
  engine::Subscription refreshSub_;
};

}  // namespace game

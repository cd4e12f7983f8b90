#pragma once
// What the thug and the crab share: their body (animator, mover, ragdoll, flying trigger), leaving
// the road when the track is rebuilt or they drop out of view, and the two ways a meeting ends:
// the hero running into one, and a thrown body hitting one.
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

class RoadEnemy : public ObstacleBase {
 public:
  // Template data.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  engine::GameObject* moveRoot = nullptr;
  float pushMpMin = 1.f;
  float pushMpMax = 1.f;
  // The thrown body's trigger (it carries a TriggerListenerEnemy); off until we are knocked down,
  // so a standing or moving enemy breaks nothing it brushes past.
  engine::GameObject* flyingTrigger = nullptr;

  static constexpr float kStopDistance = 3.f;  // a moving enemy this near the hero stops

  const std::vector<RagdollHelper*>& RagDolls();
  const std::vector<engine::MeshRenderer*>& Renderers();

  float MaxVelocity() const override;
  glm::vec3 MaxVelocityVector() const;
  void OnEnable() override;   // follows track rebuilds
  void OnDisable() override;  // stops following them
  // A thrown body knocks us down whatever the power; acts once.
  void InteractWithEnemyBody(const glm::vec3& pos, float maxVelocity) override;

  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});
  void OnGeneratorRefresh();
  void CheckVisibleForDelete();
  void DeleteEnemy();

 protected:
  // The enemy's own states for a meeting's end.
  virtual void EnterStopped() = 0;
  virtual void EnterDead() = 0;

  // With too little power we stop the hero and the level fails; otherwise the hero knocks us down
  // the road, harder the stronger it is, and gains our power and rage. True when knocked.
  bool MeetHero();

 private:
  // Down it goes: the animation stops, the body can hit walls, the ragdoll flies.
  void Knock(const glm::vec3& impulse);

  EnemyBodyCache body_;
  engine::Subscription refreshSub_;
};

}  // namespace game

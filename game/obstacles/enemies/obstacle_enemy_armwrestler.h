#pragma once
// The arm-wrestling opponent: grows with the hero's power, waits behind his wall, sits at the
// table with his hand on an IK target that follows the bout, and flies off when he loses.
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "game/character/animator_state.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class MuscleIKPuppet;
class PlayerBodyScaler;
enum class WrestlingGameState;

class ObstacleEnemyArmwrestler : public ObstacleBase {
 public:
  static constexpr float kThrowForce = 10.f;

  // Template data.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  std::vector<engine::MeshRenderer*> _blendRenderers;  // their blend shapes show the muscle
  engine::GameObject* scaleRoot = nullptr;
  float scaleMin = 1.5f;
  float scaleMax = 2.2f;
  MuscleIKPuppet* puppet = nullptr;
  engine::AnimationPlayer* ikAnimator = nullptr;  // moves the IK targets

  float SelectedSize() const { return selectedSize; }
  // Body scalers, blend weights and scaleRoot follow `size` (0..1).
  void SetSelectedSize(float size);
  const std::vector<PlayerBodyScaler*>& BodyScalers();
  const std::vector<RagdollHelper*>& RagDolls();
  engine::AnimationState* IkState() const { return ikState; }
  const StateAndClip* CurrentClipCfg() const { return currentClipCfg; }

  void OnEnable() override;   // follows the bout, the power and the revive
  void OnDisable() override;  // stops following them
  void OnCreateObstacle() override;

  void OnPowerProgressChanged(float amount);
  void OnProgressChanged(float value);
  void OnWrestlingStateChanged(WrestlingGameState state);
  void OnRevive();
  // Takes the wrestling pose of the hero's size step, the hand on the bout's IK clip.
  void SetRightAnim();
  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});

 private:
  void SetIkEnabled(bool on);
  void FaceMainCamera();

  float selectedSize = 0.f;
  engine::AnimationState* ikState = nullptr;
  const StateAndClip* currentClipCfg = nullptr;
  std::vector<PlayerBodyScaler*> bodyScalers_;
  bool scalersFound_ = false;
  EnemyBodyCache body_;
  glm::vec3 savedPos_{0.f};
  glm::quat savedRot_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 savedScale_{1.f};
  engine::Subscription progressSub_;
  engine::Subscription stateSub_;
  engine::Subscription powerSub_;
  engine::Subscription reviveSub_;
};

}  // namespace game

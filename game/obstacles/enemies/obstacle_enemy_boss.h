#pragma once
// The boss at the end of a BossFight level: always at full size, it shakes under every punch the
// bout counts and flies off as a ragdoll when the bout is complete.
#include <functional>
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "game/character/animator_state.h"
#include "game/finales/boss_game.h"
#include "game/obstacles/obstacle_base.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game {

class PlayerBodyScaler;
class RagdollHelper;

class ObstacleEnemyBoss : public ObstacleBase {
 public:
  // Template data; all of it lives under our own object.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  std::vector<engine::MeshRenderer*> _blendRenderers;
  engine::GameObject* scaleRoot = nullptr;
  float scaleMin = 1.5f;
  float scaleMax = 2.2f;
  std::vector<PlayerBodyScaler*> bodyScalers;
  std::vector<RagdollHelper*> ragdolls;

  // The ragdoll's push on Complete, along -forward and up.
  static constexpr float kFlyBack = 50.f;
  static constexpr float kFlyUp = 3.f;
  static constexpr float kHitFade = 0.25f;

  float SelectedSize() const { return selectedSize; }

  void OnEnable() override;   // follows the boss bout
  void OnDisable() override;  // stops following it
  void OnCreateObstacle() override;

  void OnBossProgressChanged(float progress);
  void OnBossStateChanged(BossGameState state);
  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});

 private:
  void ApplySize();

  float selectedSize = 1.f;
  engine::Subscription progressSub_, stateSub_;
};

}  // namespace game

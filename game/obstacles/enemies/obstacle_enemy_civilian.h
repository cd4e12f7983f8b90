#pragma once
// A civilian by the road: cheers for ever, a new random cheer after each one. The hero and
// thrown bodies pass it by.
#include <functional>
#include <vector>

#include "engine/animation/animation_player.h"
#include "game/core/cosmetic_random.h"
#include "game/character/animator_state.h"
#include "game/obstacles/obstacle_base.h"

namespace game {

class ObstacleEnemyCivilian : public ObstacleBase {
 public:
  // Template data.
  engine::AnimationPlayer* animator = nullptr;
  engine::BoneMask _actionMask;
  std::vector<AnimatorState> cheerState;

  void OnCreateObstacle() override;
  void PlayAnimationState(AnimatorState nextState, std::function<void()> endAction = {});
  void PlayCheer();

 private:
  // Which cheer comes next is only seen: it never draws from the shared generator the enemies'
  // and bouts' choices come from. Seeded where the civilian is placed.
  CosmeticRandom cheers_;
};

}  // namespace game

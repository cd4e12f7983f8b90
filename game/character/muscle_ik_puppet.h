#pragma once
// Poses the hero's arms and head at the wrestling table after the clips: the look target first,
// then every arm target.
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/animation/ik.h"
#include "game/core/base_behaviour.h"

namespace game {

class MuscleIKPuppet : public BaseBehaviour, public engine::AnimationIKReceiver {
 public:
  engine::AnimationPlayer* animator = nullptr;  // null: the player on this object
  engine::LookAtTarget* lookTarget = nullptr;
  std::vector<engine::IKTarget*> targets;

  void Awake() override;  // turns on the IK pass of layer 0
  void OnAnimatorIK(engine::AnimationPlayer& player, int layer) override;
  int Passes() const { return passes_; }

 private:
  int passes_ = 0;
};

// Shrinks a box collider by `resize`; a scene tool, not called by the game.
class ColliderResizer : public BaseBehaviour {
 public:
  float resize = 0.8f;
  void Resize();
};

}  // namespace game

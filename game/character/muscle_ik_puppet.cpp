/*
 * Switches on the animator's IK pass and solves the look and arm targets when that pass calls
 * back; a second helper scales a box collider.
 */
#include "game/character/muscle_ik_puppet.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace game {

void MuscleIKPuppet::Awake() {
  if (!animator) animator = gameObject()->GetComponent<engine::AnimationPlayer>();
  if (animator) animator->SetIKPass(0, true);
}

void MuscleIKPuppet::OnAnimatorIK(engine::AnimationPlayer& /*player*/, int layer) {
  // A disabled puppet solves nothing and leaves passes_ as it was.
  if (layer != 0 || !IsActiveAndEnabled()) return;
  ++passes_;
  if (lookTarget) lookTarget->Solve();
  for (engine::IKTarget* t : targets)
    if (t) t->Solve();
}

void ColliderResizer::Resize() {
  // Calls add up: at 0.8 a side of 1 becomes 0.8, then 0.64.
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetSize(box->Size() * resize);
}

}  // namespace game

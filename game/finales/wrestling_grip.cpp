#include "game/finales/wrestling_grip.h"

#include <cmath>

#include "engine/animation/ik.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/ragdoll_helper.h"
#include "game/finales/arm_wrestling_table.h"
#include "game/ui/screens/armwrestling_revive_screen.h"

namespace game {

void WrestlingGrip::Awake() {
  rest_.clear();
  for (RagdollHelper* bone : gameObject()->GetComponentsInChildren<RagdollHelper>(true)) {
    engine::Transform* t = bone->transform();
    rest_.push_back({t, t->LocalPosition(), t->LocalRotation()});
  }
}

void WrestlingGrip::OnEnable() {
  gripSub_ = ArmWrestlingTable::OnGripChanged.Subscribe(this, &WrestlingGrip::OnGripChanged);
  reviveSub_ = ArmwrestlingReviveScreen::OnRevive.Subscribe(this, &WrestlingGrip::OnRevive);
}

void WrestlingGrip::OnDisable() {
  gripSub_.Reset();
  reviveSub_.Reset();
  pose_.held = false;
}

void WrestlingGrip::OnGripChanged(const WrestlingGripPose& pose) { pose_ = pose; }

// The revive has already made the bones kinematic again; the pose is put back in the next IK
// pass, after the physics step that would otherwise still move them.
void WrestlingGrip::OnRevive() { restorePending_ = true; }

void WrestlingGrip::OnAnimatorIK(engine::AnimationPlayer& /*player*/, int layer) {
  if (layer != 0 || !IsActiveAndEnabled()) return;
  if (restorePending_) {
    restorePending_ = false;
    for (const RestPose& r : rest_) {
      r.bone->SetLocalPosition(r.position);
      r.bone->SetLocalRotation(r.rotation);
    }
    engine::Trace::Emit("wrestling_pose", {{"body", gameObject()->Path()}, {"restored", static_cast<int>(rest_.size())}});
  }
  if (!pose_.held) return;
  if (leanBone && std::abs(pose_.lean) > 1e-4f) {
    // Both bodies tip the way the grip goes: the winner pushes over, the loser is pulled over.
    const glm::vec3 up(0.f, 1.f, 0.f);
    const glm::vec3 towards = pose_.lateral * (pose_.lean > 0.f ? 1.f : -1.f);
    const glm::vec3 axis = glm::cross(up, towards);
    if (glm::dot(axis, axis) > 1e-8f) {
      const float angle = glm::radians(maxLean) * std::abs(pose_.lean);
      engine::Transform& t = leanBone->GetTransform();
      t.SetRotation(glm::angleAxis(angle, glm::normalize(axis)) * t.Rotation());
    }
  }
  if (hand) hand->transform()->SetPosition(pose_.point);
}

}  // namespace game

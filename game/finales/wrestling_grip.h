#pragma once
// Puts a wrestler's hand on the shared grip over the table and tilts his upper body with the bar.
// It sits on the animated body ahead of the arm puppet, so the grip is set in the IK pass before
// the arm reaches for it. It also puts the ragdoll bones back in their rest pose after a revive:
// the clips at the table do not key every bone, and a limp body leaves the others where it fell.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation_player.h"
#include "engine/core/event.h"
#include "game/core/base_behaviour.h"

namespace engine {
class GameObject;
class IKTarget;
class Transform;
}  // namespace engine

namespace game {

// Where the two hands meet. `lean` runs from -1 (the hero is losing) to 1 (the hero is winning).
struct WrestlingGripPose {
  bool held = false;
  glm::vec3 point{0.f};
  glm::vec3 lateral{1.f, 0.f, 0.f};  // the world direction the grip moves in as the hero wins (unit)
  float lean = 0.f;
};

class WrestlingGrip : public BaseBehaviour, public engine::AnimationIKReceiver {
 public:
  // Template data.
  engine::IKTarget* hand = nullptr;          // goes to the grip point
  engine::GameObject* leanBone = nullptr;    // tilts towards where the grip is pushed
  float maxLean = 14.f;                      // degrees at a full lean

  void Awake() override;      // remembers the rest pose of the ragdoll bones
  void OnEnable() override;   // follows the grip and the revive
  void OnDisable() override;  // lets go
  void OnAnimatorIK(engine::AnimationPlayer& player, int layer) override;

  void OnGripChanged(const WrestlingGripPose& pose);
  void OnRevive();
  const WrestlingGripPose& Pose() const { return pose_; }

 private:
  struct RestPose {
    engine::Transform* bone;
    glm::vec3 position;
    glm::quat rotation;
  };

  WrestlingGripPose pose_;
  bool restorePending_ = false;
  std::vector<RestPose> rest_;
  engine::Subscription gripSub_;
  engine::Subscription reviveSub_;
};

}  // namespace game

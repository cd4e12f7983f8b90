#pragma once
// IK solvers run in a player's IK pass, after the clips posed the bones.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;

// Bends upper -> mid -> tip (shoulder, elbow, wrist) so the tip reaches `target`; an out-of-reach
// target straightens the chain towards it. The joint bends towards `hint` when given. weight 0..1
// blends from the animated pose.
void SolveTwoBoneIK(Transform& upper, Transform& mid, const Transform& tip, const glm::vec3& target,
                    const glm::vec3* hint, float weight);

// Turns `bone` so its local `forwardAxis` points at `target`, by at most maxAngleDegrees.
void SolveLookAt(Transform& bone, const glm::vec3& target, float weight, float maxAngleDegrees = 180.f,
                 const glm::vec3& forwardAxis = {0.f, 0.f, 1.f});

// A target object for a two-bone chain: its position (and, by rotationWeight, its rotation) is
// where the chain's tip goes. Call Solve() from an IK pass.
class IKTarget : public Component {
 public:
  ObjectRef<GameObject> upper, mid, tip, hint;
  float positionWeight = 1.f;
  float rotationWeight = 0.f;
  void Solve();
};

// A target object for a look-at bone (the head looking at an opponent).
class LookAtTarget : public Component {
 public:
  ObjectRef<GameObject> bone;
  float weight = 1.f;
  float maxAngleDegrees = 70.f;
  void Solve();
};

}  // namespace engine

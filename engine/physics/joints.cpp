/*
 * Joint settings are stored first and then reported through Changed(), which reaches PhysicsWorld
 * only while the joint is registered; on an unregistered joint they simply wait in the fields. The
 * CreateConstraint overrides read those fields to build a Bullet constraint from two ready-made
 * frames, and return it as a raw pointer for the caller to own. A null second body means Bullet's
 * shared fixed body, which pins the joint to the world.
 */
#include "engine/physics/joints.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/physics_world.h"

namespace engine {
namespace {

float Rad(float degrees) { return degrees * 3.14159265358979f / 180.f; }

}  // namespace

Joint::~Joint() {
  if (registered_) PhysicsWorld::Instance().Unregister(this);
}

void Joint::OnEnable() { PhysicsWorld::Instance().Register(this); }
void Joint::OnDisable() {
  if (registered_) PhysicsWorld::Instance().Unregister(this);
}

void Joint::Changed() {
  if (registered_) PhysicsWorld::Instance().JointChanged(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
  Changed();
}
void Joint::SetAnchor(const glm::vec3& a) {
  anchor_ = a;
  Changed();
}
void Joint::SetAxis(const glm::vec3& a) {
  axis_ = a;
  Changed();
}
void Joint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Changed();
}

glm::vec3 Joint::SecondaryAxis() const { return {0.f, 1.f, 0.f}; }

void CharacterJoint::SetSwingAxis(const glm::vec3& a) {
  swingAxis_ = a;
  Changed();
}
void CharacterJoint::SetTwistLimits(float low, float high) {
  lowTwist_ = low;
  highTwist_ = high;
  Changed();
}
void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  swing1_ = swing1;
  swing2_ = swing2;
  Changed();
}

// The frames' X axis is the twist axis and Z the swing axis (Bullet's swing span 1 is about Z).
btTypedConstraint* CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
  auto* c = new btConeTwistConstraint(a, b ? *b : btTypedConstraint::getFixedBody(), frameA, frameB);
  // One span serves both directions, so the default bounds of -20 and 70 allow 70 degrees of twist
  // either way.
  const float twist = std::max(std::abs(lowTwist_), std::abs(highTwist_));
  // Spans are half-angles, so signs are dropped; the cap at 177 keeps each below a half turn.
  c->setLimit(Rad(std::clamp(std::abs(swing1_), 0.f, 177.f)), Rad(std::clamp(std::abs(swing2_), 0.f, 177.f)),
              Rad(std::clamp(twist, 0.f, 177.f)));
  return c;
}

void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees) {
  useLimits_ = use;
  // Bullet treats a lower limit above the upper one as a free hinge, so the bounds are sorted:
  // (45, -30) is stored as -30 to 45.
  min_ = std::min(minDegrees, maxDegrees);
  max_ = std::max(minDegrees, maxDegrees);
  Changed();
}

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                const btTransform& frameB) const {
  // Bullet hinges turn about the frame's Z: rotate the columns (X, Y, Z) -> (Y, Z, X) so Z is our axis.
  auto toHinge = [](const btTransform& f) {
    const btMatrix3x3& m = f.getBasis();
    btMatrix3x3 h;
    // A cyclic shift of the columns keeps the basis right-handed; swapping just two would mirror
    // it.
    for (int r = 0; r < 3; ++r) h[r] = btVector3(m[r].y(), m[r].z(), m[r].x());
    return btTransform(h, f.getOrigin());
  };
  auto* c = new btHingeConstraint(a, b ? *b : btTypedConstraint::getFixedBody(), toHinge(frameA), toHinge(frameB));
  if (useLimits_) c->setLimit(Rad(min_), Rad(max_));
  return c;
}

}  // namespace engine

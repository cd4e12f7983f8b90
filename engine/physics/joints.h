#pragma once
// Joints between the Rigidbody on this object and a connected body (or the world when none).
// The joint frame is taken from the poses at the moment both bodies first exist.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* ConnectedBody() const { return connected_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // Pivot in this object's local space.
  const glm::vec3& Anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& a);
  // Main axis in this object's local space (the twist axis, or the hinge axis).
  const glm::vec3& Axis() const { return axis_; }
  void SetAxis(const glm::vec3& a);
  // Whether the two joined bodies still collide with each other (off for ragdolls).
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  bool IsBuilt() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Changed();

 private:
  friend class PhysicsWorld;
  virtual btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                              const btTransform& frameB) const = 0;
  // Secondary axis that completes the frame; perpendicular to Axis().
  virtual glm::vec3 SecondaryAxis() const;

  ObjectRef<Rigidbody> connected_;
  glm::vec3 anchor_{0.f};
  glm::vec3 axis_{1.f, 0.f, 0.f};
  bool enableCollision_ = false;

  // Owned by PhysicsWorld while registered.
  btTypedConstraint* constraint_ = nullptr;
  btRigidBody* builtA_ = nullptr;
  btRigidBody* builtB_ = nullptr;
  bool registered_ = false;
  bool framesKnown_ = false;
  bool warned_ = false;
  glm::vec3 frameAPos_{0.f}, frameBPos_{0.f};
  glm::quat frameARot_{1.f, 0.f, 0.f, 0.f}, frameBRot_{1.f, 0.f, 0.f, 0.f};
};

// A ball-and-socket joint with a twist limit about Axis() and two swing limits, for ragdoll limbs.
class CharacterJoint : public Joint {
 public:
  const glm::vec3& SwingAxis() const { return swingAxis_; }
  void SetSwingAxis(const glm::vec3& a);
  // Degrees. The twist range is made symmetric: the larger of the two bounds applies both ways.
  float LowTwistLimit() const { return lowTwist_; }
  float HighTwistLimit() const { return highTwist_; }
  void SetTwistLimits(float low, float high);
  float Swing1Limit() const { return swing1_; }  // about SwingAxis()
  float Swing2Limit() const { return swing2_; }  // about Axis() x SwingAxis()
  void SetSwingLimits(float swing1, float swing2);

 private:
  btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const override;
  glm::vec3 SecondaryAxis() const override { return swingAxis_; }
  glm::vec3 swingAxis_{0.f, 1.f, 0.f};
  float lowTwist_ = -20.f;
  float highTwist_ = 70.f;
  float swing1_ = 40.f;
  float swing2_ = 40.f;
};

// Rotation about Axis() only, optionally limited (degrees).
class HingeJoint : public Joint {
 public:
  bool UseLimits() const { return useLimits_; }
  float MinLimit() const { return min_; }
  float MaxLimit() const { return max_; }
  void SetLimits(bool use, float minDegrees, float maxDegrees);

 private:
  btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const override;
  bool useLimits_ = false;
  float min_ = -90.f;
  float max_ = 90.f;
};

}  // namespace engine

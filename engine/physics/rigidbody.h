#pragma once
// A simulated body. Dynamic bodies write their pose back to the transform after each step;
// kinematic bodies follow their transform and push dynamic ones out of the way.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/scene/component.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class CollisionDetectionMode {
  Discrete,
  Continuous,  // swept tests for small fast bodies that would tunnel through thin walls
};

// Axes a body may not move along or turn about (world axes), combined as bits.
enum RigidbodyConstraints : unsigned {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 0,
  kFreezePositionY = 1u << 1,
  kFreezePositionZ = 1u << 2,
  kFreezeRotationX = 1u << 3,
  kFreezeRotationY = 1u << 4,
  kFreezeRotationZ = 1u << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);  // clamped to a small positive value
  // Linear drag per second (0: none); larger values slow the body faster.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return isKinematic_; }
  // Switching to dynamic starts from rest; forces added right after the switch apply.
  void SetIsKinematic(bool kinematic);
  unsigned Constraints() const { return constraints_; }
  void SetConstraints(unsigned constraints);
  bool FreezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool freeze);
  CollisionDetectionMode CollisionDetection() const { return detection_; }
  void SetCollisionDetection(CollisionDetectionMode mode);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);

  // Ignored on kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `center` that fades to nothing at `radius`; `upwards` lifts the push origin below the body.
  void AddExplosionForce(float force, const glm::vec3& center, float radius, float upwards = 0.f,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // Kinematic bodies: where to be at the next step.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  bool InPhysicsWorld() const { return body_ != nullptr; }

  void OnEnable() override;   // joins the world with the colliders below it
  void OnDisable() override;  // leaves it; its colliders turn static or join a body above

 private:
  friend class PhysicsWorld;

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  unsigned constraints_ = kFreezeNone;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;

  // Owned by PhysicsWorld while registered.
  btRigidBody* body_ = nullptr;
  btCompoundShape* compound_ = nullptr;  // when the body has several shapes or offset ones
  btCompoundShape* empty_ = nullptr;     // a body without colliders still needs a shape
  std::vector<Collider*> colliders_;     // solid colliders, in compound child order
  std::uint64_t serial_ = 0;
  int depth_ = 0;
  unsigned seenVersion_ = 0;
  int seenLayer_ = 0;
  int stillSteps_ = 0;
  bool shapeDirty_ = false;
  bool wasAwake_ = false;
  glm::vec3 preStepVelocity_{0.f};  // for impact speeds: the solver has stopped the body by the time we report
  glm::vec3 preStepAngular_{0.f};
};

}  // namespace engine
